#pragma once

#include "output/family_output.hpp"
#include "commands/workflow/workflow_views.hpp"

namespace fenwold::commands::workflow {

using Setup = output::Alternative<struct SetupTag, SetupView>;
using Status = output::Alternative<struct StatusTag, StatusView>;

using SetupResults = output::AlternativeList<Setup>;
using SetupOutput = output::FamilyOutput<SetupResults>;
using SetupResult = output::FamilyResult<SetupResults>;
using StatusResults = output::AlternativeList<Status>;
using StatusOutput = output::FamilyOutput<StatusResults>;
using StatusResult = output::FamilyResult<StatusResults>;

}  // namespace fenwold::commands::workflow
