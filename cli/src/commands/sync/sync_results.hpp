#pragma once

#include "output/alternative.hpp"
#include "commands/sync/sync_views.hpp"

namespace fenwold::domain {

using SyncPull = Alternative<struct SyncPullTag, SyncActionView>;
using SyncPush = Alternative<struct SyncPushTag, SyncActionView>;
using SyncStatus = Alternative<struct SyncStatusTag, SyncStatusView>;
using SyncWatch = Alternative<struct SyncWatchTag, SyncWatchView>;

using SyncResults = AlternativeList<SyncPull, SyncPush, SyncStatus, SyncWatch>;

}  // namespace fenwold::domain
