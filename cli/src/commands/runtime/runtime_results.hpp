#pragma once

#include "output/family_output.hpp"
#include "commands/runtime/runtime_views.hpp"

namespace fenwold::commands::runtime {

using RuntimeAction = output::Alternative<struct RuntimeActionTag, RuntimeActionView>;
using RuntimeStatus = output::Alternative<struct RuntimeStatusTag, RuntimeStatusView>;
using RuntimeLogs = output::Alternative<struct RuntimeLogsTag, RuntimeLogsView>;
using RuntimeConfigShow =
    output::Alternative<struct RuntimeConfigShowTag, RuntimeManagedConfigView>;

using RuntimeResults =
    output::AlternativeList<RuntimeAction, RuntimeStatus, RuntimeLogs, RuntimeConfigShow>;
using RuntimeOutput = output::FamilyOutput<RuntimeResults>;
using RuntimeResult = output::FamilyResult<RuntimeResults>;

}  // namespace fenwold::commands::runtime
