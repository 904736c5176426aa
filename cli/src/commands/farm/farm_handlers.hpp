#pragma once

#include "commands/farm/farm_command.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

// The `farm` family: each handler runs its command's work and sets the
// outcome from the view's state.
namespace fenwold::commands::farm {

// "unconfigured" gives the unconfigured outcome (exit 3), every other
// state success.
DispatchResult get(const fenwold::runtime::RuntimeConfig& config, const cli::FarmScopedArgs& args);
DispatchResult set(const fenwold::runtime::RuntimeConfig& config,
                   const fenwold::runtime::Environment& environment, const cli::FarmSetArgs& args);
DispatchResult init(const fenwold::runtime::RuntimeConfig& config,
                    const fenwold::runtime::Environment& environment,
                    const cli::FarmInitArgs& args);
DispatchResult setup(const fenwold::runtime::RuntimeConfig& config,
                     const fenwold::runtime::Environment& environment,
                     const cli::FarmSetupArgs& args);
DispatchResult status(const fenwold::runtime::RuntimeConfig& config,
                      const fenwold::runtime::Environment& environment,
                      const cli::FarmScopedArgs& args);
// "error" gives the error outcome, "partial" and "unavailable" the
// unavailable one, "unconfigured" the unconfigured one, others success.
DispatchResult publish(const fenwold::runtime::RuntimeConfig& config,
                       const fenwold::runtime::Environment& environment,
                       const cli::FarmPublishArgs& args);

// The `farm` family's subcommands.
DispatchResult dispatch_farm(const cli::FarmArgs& args,
                             const fenwold::runtime::RuntimeConfig& config,
                             const fenwold::runtime::Environment& environment);

}  // namespace fenwold::commands::farm
