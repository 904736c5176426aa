#pragma once

#include <expected>

#include "commands/family.hpp"
#include "error/runtime_error.hpp"

// The parsed command and the joined output are only declared here: the
// caller includes what it builds and reads.
namespace fenwold::commands {

struct Command;
struct CommandOutput;

// The command's output, or the error that ends it.
using DispatchResult = std::expected<CommandOutput, error::RuntimeError>;

// Runs the one handler of `command` with `context` and returns its
// family's output as the command's.
DispatchResult dispatch(const Command& command, const RunContext& context);

}  // namespace fenwold::commands
