#pragma once

#include <expected>

#include "commands/command_output.hpp"
#include "config/runtime_config.hpp"
#include "error/runtime_error.hpp"

namespace fenwold::commands {

// Writes the command's result to standard output in the configured format
// and verbosity (output::render_chosen_to), in a single write once it is
// complete.
std::expected<void, error::RuntimeError> render_output(
    const CommandOutput& output, const fenwold::output::OutputConfig& config);

}  // namespace fenwold::commands
