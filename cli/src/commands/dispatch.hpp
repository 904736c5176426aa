#pragma once

#include "commands/family_row.hpp"
#include "output/dispatch_result.hpp"

// The parsed command is only declared here: the caller includes what it
// builds.
namespace fenwold::cli {
struct Command;
}  // namespace fenwold::cli

namespace fenwold::commands {

// Runs the one handler of `command` with `context` and returns its result.
output::DispatchResult dispatch(const cli::Command& command, const RunContext& context);

}  // namespace fenwold::commands
