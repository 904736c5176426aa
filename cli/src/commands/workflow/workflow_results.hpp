#pragma once

#include "output/alternative.hpp"
#include "commands/workflow/workflow_views.hpp"

namespace fenwold::commands::workflow {

using Setup = output::Alternative<struct SetupTag, SetupView>;
using Status = output::Alternative<struct StatusTag, StatusView>;

using WorkflowResults = output::AlternativeList<Setup, Status>;

}  // namespace fenwold::commands::workflow
