#pragma once

#include "commands/runtime/runtime_command.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

// The `runtime` commands. Each outcome follows the management layer's
// report code: 0 success, 1 unconfigured (exit 3), 2 unsupported (exit 5).
// Refusals and "not installed" are views; only failures of the work itself
// are errors.
namespace fenwold::commands::runtime {

using fenwold::config::Environment;
using fenwold::config::RuntimeConfig;

output::DispatchResult install(const fenwold::config::RuntimeConfig& config,
                               const fenwold::config::Environment& environment,
                               const RuntimeTargetArgs& args);
output::DispatchResult uninstall(const fenwold::config::RuntimeConfig& config,
                                 const fenwold::config::Environment& environment,
                                 const RuntimeTargetArgs& args);
output::DispatchResult start(const fenwold::config::RuntimeConfig& config,
                             const fenwold::config::Environment& environment,
                             const RuntimeTargetArgs& args);
output::DispatchResult stop(const fenwold::config::RuntimeConfig& config,
                            const fenwold::config::Environment& environment,
                            const RuntimeTargetArgs& args);
output::DispatchResult restart(const fenwold::config::RuntimeConfig& config,
                               const fenwold::config::Environment& environment,
                               const RuntimeTargetArgs& args);

// Read-only inspections: nothing is started or written.
output::DispatchResult status(const fenwold::config::RuntimeConfig& config,
                              const RuntimeTargetArgs& args);
output::DispatchResult logs(const fenwold::config::RuntimeConfig& config,
                            const RuntimeTargetArgs& args);
output::DispatchResult config_show(const fenwold::config::RuntimeConfig& config,
                                   const RuntimeTargetArgs& args);

// Changes one key of the managed daemon's settings file.
output::DispatchResult config_set(const fenwold::config::RuntimeConfig& config,
                                  const RuntimeConfigSetArgs& args);

}  // namespace fenwold::commands::runtime
