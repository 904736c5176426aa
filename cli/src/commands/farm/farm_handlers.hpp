#pragma once

#include "cli/command.hpp"
#include "commands/dispatch.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

// The `farm` family: each handler runs its command's work and sets the
// outcome from the view's state.
namespace fenwold::commands::farm {

// "unconfigured" gives the unconfigured outcome (exit 3), every other
// state success.
DispatchResult get(const runtime::RuntimeConfig& config, const cli::FarmScopedArgs& args);
DispatchResult set(const runtime::RuntimeConfig& config, const runtime::Environment& environment,
                   const cli::FarmSetArgs& args);
DispatchResult init(const runtime::RuntimeConfig& config, const runtime::Environment& environment,
                    const cli::FarmInitArgs& args);
DispatchResult setup(const runtime::RuntimeConfig& config, const runtime::Environment& environment,
                     const cli::FarmSetupArgs& args);
DispatchResult status(const runtime::RuntimeConfig& config,
                      const runtime::Environment& environment, const cli::FarmScopedArgs& args);
// "error" gives the error outcome, "partial" and "unavailable" the
// unavailable one, "unconfigured" the unconfigured one, others success.
DispatchResult publish(const runtime::RuntimeConfig& config,
                       const runtime::Environment& environment, const cli::FarmPublishArgs& args);

// The `farm` family's subcommands.
DispatchResult dispatch_farm(const cli::FarmArgs& args, const runtime::RuntimeConfig& config,
                             const runtime::Environment& environment);

}  // namespace fenwold::commands::farm
