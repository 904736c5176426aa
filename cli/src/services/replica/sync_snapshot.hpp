#pragma once

#include <expected>
#include <string_view>

#include "config/runtime_config.hpp"
#include "fenwold/platform/clock/clock.hpp"
#include "error/runtime_error.hpp"
#include "services/replica/sync_views.hpp"

namespace fenwold::services::replica {

// One look at the replica against the relays: the fields of a status view.
using SyncSnapshot = SyncStatusView;

// Missing replica: "unconfigured" without opening anything; no relay:
// "unconfigured" with the queue and freshness of the replica; otherwise
// "ready", the freshness seen at the clock's time. Unreadable replica: the
// SQL or sync error.
std::expected<SyncSnapshot, error::RuntimeError> inspect_sync(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock);

// The shared answer of `sync pull`, `sync push` and `market update`: an
// unconfigured snapshot as it is, anything else "unavailable" with
// `reason` and "fenwold sync status" before the snapshot's actions.
std::expected<SyncActionView, error::RuntimeError> narrowed_action(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
    std::string_view direction, std::string_view reason);

}  // namespace fenwold::services::replica
