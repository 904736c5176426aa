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
output::DispatchResult run_get(const fenwold::config::RuntimeConfig& config,
                               const FarmScopedArgs& args);
output::DispatchResult run_set(const fenwold::config::RuntimeConfig& config,
                               const fenwold::config::Environment& environment,
                               const FarmSetArgs& args);
output::DispatchResult run_init(const fenwold::config::RuntimeConfig& config,
                                const fenwold::config::Environment& environment,
                                const FarmInitArgs& args);
output::DispatchResult run_setup(const fenwold::config::RuntimeConfig& config,
                                 const fenwold::config::Environment& environment,
                                 const FarmSetupArgs& args);
output::DispatchResult run_status(const fenwold::config::RuntimeConfig& config,
                                  const fenwold::config::Environment& environment,
                                  const FarmScopedArgs& args);
// "error" gives the error outcome, "partial" and "unavailable" the
// unavailable one, "unconfigured" the unconfigured one, others success.
output::DispatchResult run_publish(const fenwold::config::RuntimeConfig& config,
                                   const fenwold::config::Environment& environment,
                                   const FarmPublishArgs& args);

}  // namespace fenwold::commands::farm
