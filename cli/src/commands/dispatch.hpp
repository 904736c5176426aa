#pragma once

#include "output/dispatch_result.hpp"

// The parsed command, the settings and the output are only declared here:
// the caller includes what it builds or reads.
namespace fenwold::cli {
struct Command;
}  // namespace fenwold::cli

namespace fenwold::config {
struct LoggingState;
struct RuntimeConfig;
class Environment;
}  // namespace fenwold::config

namespace fenwold::commands {

// Runs the one handler of `command` in `environment` and returns its
// result.
output::DispatchResult dispatch(const cli::Command& command,
                                const fenwold::config::RuntimeConfig& config,
                                const fenwold::config::LoggingState& logging,
                                const fenwold::config::Environment& environment);

}  // namespace fenwold::commands
