#pragma once

#include "output/alternative.hpp"
#include "commands/workflow/workflow_views.hpp"

namespace fenwold::domain {

using Setup = Alternative<struct SetupTag, SetupView>;
using Status = Alternative<struct StatusTag, StatusView>;

using WorkflowResults = AlternativeList<Setup, Status>;

}  // namespace fenwold::domain
