#pragma once

#include "commands/job/job_family.hpp"
#include "config/runtime_config.hpp"

// The `job` commands: read-only views of the daemon's bridge jobs. Each
// outcome follows the view's state ("unconfigured" 3, "unavailable" 4,
// "error" 1, every other state 0).
namespace fenwold::commands::job {

// One "bridge.job.status" call for `key`.
JobResult get(const fenwold::config::RuntimeConfig& config, const std::string& key);

// One "bridge.job.list" call.
JobResult list(const fenwold::config::RuntimeConfig& config);

// Polls "bridge.job.status" until the job is terminal, `frames` polls were
// made or a poll fails, sleeping `interval_ms` between polls. `--frames 0`
// is a usage error, before any call.
JobResult watch(const fenwold::config::RuntimeConfig& config,
                             const cli::WatchArgs& args);

}  // namespace fenwold::commands::job
