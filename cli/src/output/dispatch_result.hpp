#pragma once

#include <expected>

#include "output/runtime_error.hpp"

namespace fenwold::output {
struct CommandOutput;

// What a handler hands back: the command's output, or the error that ends
// it. Declaring a handler needs only this; building or reading the output
// needs output/command_output.hpp, which includes this header.
using DispatchResult = std::expected<CommandOutput, RuntimeError>;

}  // namespace fenwold::output
