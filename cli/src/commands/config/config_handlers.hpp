#pragma once

#include "commands/config/config_command.hpp"
#include "config/environment.hpp"
#include "config/logging_state.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::runtime {

// The `config` family's subcommands.
DispatchResult dispatch_config(const cli::ConfigArgs& args,
                               const fenwold::runtime::RuntimeConfig& config,
                               const fenwold::runtime::LoggingState& logging,
                               const fenwold::runtime::Environment& environment);

}  // namespace fenwold::commands::runtime
