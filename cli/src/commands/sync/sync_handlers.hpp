#pragma once

#include "commands/sync/sync_command.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "fenwold/platform/clock/clock.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::sync {

// Each view's outcome follows its state: unconfigured (exit 3),
// unavailable (exit 4), else success. Freshness is seen at the clock's time.
output::DispatchResult status(const fenwold::config::RuntimeConfig& config,
                              const platform::clock::Clock& clock);
output::DispatchResult pull(const fenwold::config::RuntimeConfig& config,
                            const platform::clock::Clock& clock);
output::DispatchResult push(const fenwold::config::RuntimeConfig& config,
                            const platform::clock::Clock& clock);
// `frames` snapshots `interval_ms` apart (no pause after the last), each
// stamped with the clock's time; a failing snapshot fails the whole watch.
// `--frames 0` is a usage error.
output::DispatchResult watch(const fenwold::config::RuntimeConfig& config,
                             const platform::clock::Clock& clock, const SyncWatchArgs& args);

}  // namespace fenwold::commands::sync
