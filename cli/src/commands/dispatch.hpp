#pragma once

#include <expected>

#include "output/command_output.hpp"
#include "output/runtime_error.hpp"
#include "config/environment.hpp"
#include "config/logging_state.hpp"
#include "config/runtime_config.hpp"

// The parsed command, declared here so that a family's handlers, which
// all name `DispatchResult`, need not see every family's records.
namespace fenwold::cli {
struct Command;
}  // namespace fenwold::cli

namespace fenwold::commands {

using DispatchResult = std::expected<domain::CommandOutput, domain::RuntimeError>;

// Runs the one handler of `command` in `environment` and returns its
// result.
DispatchResult dispatch(const cli::Command& command, const fenwold::runtime::RuntimeConfig& config,
                        const fenwold::runtime::LoggingState& logging,
                        const fenwold::runtime::Environment& environment);

}  // namespace fenwold::commands
