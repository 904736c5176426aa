#pragma once

#include "output/family_output.hpp"
#include "commands/sync/sync_views.hpp"

namespace fenwold::commands::sync {

using SyncPull = output::Alternative<struct SyncPullTag, SyncActionView>;
using SyncPush = output::Alternative<struct SyncPushTag, SyncActionView>;
using SyncStatus = output::Alternative<struct SyncStatusTag, SyncStatusView>;
using SyncWatch = output::Alternative<struct SyncWatchTag, SyncWatchView>;

using SyncResults = output::AlternativeList<SyncPull, SyncPush, SyncStatus, SyncWatch>;
using SyncOutput = output::FamilyOutput<SyncResults>;
using SyncResult = output::FamilyResult<SyncResults>;

}  // namespace fenwold::commands::sync
