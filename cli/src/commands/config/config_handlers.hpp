#pragma once

#include "commands/config/config_command.hpp"
#include "config/environment.hpp"
#include "config/logging_state.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::config {

// The `config` family's subcommands.
output::DispatchResult dispatch_config(const ConfigArgs& args,
                                       const fenwold::config::RuntimeConfig& config,
                                       const fenwold::config::LoggingState& logging,
                                       const fenwold::config::Environment& environment);

}  // namespace fenwold::commands::config
