#pragma once

#include <expected>

#include "output/runtime_error.hpp"

namespace fenwold::domain {
struct CommandOutput;
}  // namespace fenwold::domain

namespace fenwold::commands {

// What a handler hands back: the command's output, or the error that ends
// it. Declaring a handler needs only this; building or reading the output
// needs output/command_output.hpp, which includes this header.
using DispatchResult = std::expected<domain::CommandOutput, domain::RuntimeError>;

}  // namespace fenwold::commands
