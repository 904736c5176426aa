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

using fenwold::runtime::Environment;
using fenwold::runtime::RuntimeConfig;

DispatchResult install(const RuntimeConfig& config, const Environment& environment,
                       const cli::RuntimeTargetArgs& args);
DispatchResult uninstall(const RuntimeConfig& config, const Environment& environment,
                         const cli::RuntimeTargetArgs& args);
DispatchResult start(const RuntimeConfig& config, const Environment& environment,
                     const cli::RuntimeTargetArgs& args);
DispatchResult stop(const RuntimeConfig& config, const Environment& environment,
                    const cli::RuntimeTargetArgs& args);
DispatchResult restart(const RuntimeConfig& config, const Environment& environment,
                       const cli::RuntimeTargetArgs& args);

// Read-only inspections: nothing is started or written.
DispatchResult status(const RuntimeConfig& config, const cli::RuntimeTargetArgs& args);
DispatchResult logs(const RuntimeConfig& config, const cli::RuntimeTargetArgs& args);
DispatchResult config_show(const RuntimeConfig& config, const cli::RuntimeTargetArgs& args);

// Changes one key of the managed daemon's settings file.
DispatchResult config_set(const RuntimeConfig& config, const cli::RuntimeConfigSetArgs& args);

DispatchResult dispatch_runtime(const cli::RuntimeArgs& args, const RuntimeConfig& config,
                                const Environment& environment);

}  // namespace fenwold::commands::runtime
