#pragma once

#include "output/alternative.hpp"
#include "commands/runtime/runtime_views.hpp"

namespace fenwold::commands::runtime {

using RuntimeAction = output::Alternative<struct RuntimeActionTag, RuntimeActionView>;
using RuntimeStatus = output::Alternative<struct RuntimeStatusTag, RuntimeStatusView>;
using RuntimeLogs = output::Alternative<struct RuntimeLogsTag, RuntimeLogsView>;
using RuntimeConfigShow =
    output::Alternative<struct RuntimeConfigShowTag, RuntimeManagedConfigView>;

using RuntimeResults =
    output::AlternativeList<RuntimeAction, RuntimeStatus, RuntimeLogs, RuntimeConfigShow>;

}  // namespace fenwold::commands::runtime
