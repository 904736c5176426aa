#pragma once

#include "output/alternative.hpp"
#include "commands/runtime/runtime_views.hpp"

namespace fenwold::domain {

using RuntimeAction = Alternative<struct RuntimeActionTag, RuntimeActionView>;
using RuntimeStatus = Alternative<struct RuntimeStatusTag, RuntimeStatusView>;
using RuntimeLogs = Alternative<struct RuntimeLogsTag, RuntimeLogsView>;
using RuntimeConfigShow = Alternative<struct RuntimeConfigShowTag, RuntimeManagedConfigView>;

using RuntimeResults =
    AlternativeList<RuntimeAction, RuntimeStatus, RuntimeLogs, RuntimeConfigShow>;

}  // namespace fenwold::domain
