#pragma once

#include <expected>

#include "cli/command.hpp"
#include "output/command_output.hpp"
#include "output/runtime_error.hpp"
#include "config/logging_state.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands {

using DispatchResult = std::expected<domain::CommandOutput, domain::RuntimeError>;

// Runs the one handler of `command` and returns its result. A command
// whose family has no handler in this build ends with
// `RuntimeError::not_implemented` naming the command.
DispatchResult dispatch(const cli::Command& command, const runtime::RuntimeConfig& config,
                        const runtime::LoggingState& logging);

}  // namespace fenwold::commands
