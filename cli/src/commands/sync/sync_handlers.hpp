#pragma once

#include "cli/command.hpp"
#include "commands/dispatch.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::sync {

// Each view's outcome follows its state: unconfigured (exit 3),
// unavailable (exit 4), else success.
DispatchResult status(const fenwold::runtime::RuntimeConfig& config);
DispatchResult pull(const fenwold::runtime::RuntimeConfig& config);
DispatchResult push(const fenwold::runtime::RuntimeConfig& config);
// `frames` snapshots `interval_ms` apart (no pause after the last); a
// failing snapshot fails the whole watch. `--frames 0` is a usage error.
DispatchResult watch(const fenwold::runtime::RuntimeConfig& config,
                     const cli::SyncWatchArgs& args);

DispatchResult dispatch_sync(const cli::SyncArgs& args,
                             const fenwold::runtime::RuntimeConfig& config);

}  // namespace fenwold::commands::sync
