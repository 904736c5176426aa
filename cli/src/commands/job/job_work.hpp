#pragma once

#include "commands/job/job_command.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

// The `job` commands: read-only views of the daemon's bridge jobs. Each
// outcome follows the view's state ("unconfigured" 3, "unavailable" 4,
// "error" 1, every other state 0).
namespace fenwold::runtime::job {

// One "bridge.job.status" call for `key`.
commands::DispatchResult get(const RuntimeConfig& config, const std::string& key);

// One "bridge.job.list" call.
commands::DispatchResult list(const RuntimeConfig& config);

// Polls "bridge.job.status" until the job is terminal, `frames` polls were
// made or a poll fails, sleeping `interval_ms` between polls. `--frames 0`
// is a usage error, before any call.
commands::DispatchResult watch(const RuntimeConfig& config, const cli::JobWatchArgs& args);

}  // namespace fenwold::runtime::job
