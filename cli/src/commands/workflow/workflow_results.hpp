#pragma once

#include "output/alternative.hpp"
#include "commands/workflow/workflow_views.hpp"

namespace fenwold::commands::workflow {

using Setup = output::Alternative<struct SetupTag, SetupView>;
using Status = output::Alternative<struct StatusTag, StatusView>;

using SetupResults = output::AlternativeList<Setup>;
using StatusResults = output::AlternativeList<Status>;

}  // namespace fenwold::commands::workflow
