#pragma once

#include "config/environment.hpp"
#include "config/logging_state.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

// The parsed command and its output are only declared here: the caller
// includes what it builds or reads.
namespace fenwold::cli {
struct Command;
}  // namespace fenwold::cli

namespace fenwold::commands {

// Runs the one handler of `command` in `environment` and returns its
// result.
output::DispatchResult dispatch(const cli::Command& command,
                                const fenwold::config::RuntimeConfig& config,
                                const fenwold::config::LoggingState& logging,
                                const fenwold::config::Environment& environment);

}  // namespace fenwold::commands
