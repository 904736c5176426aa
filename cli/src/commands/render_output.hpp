#pragma once

#include <expected>
#include <string_view>

#include "commands/command_output.hpp"
#include "config/runtime_config.hpp"
#include "error/runtime_error.hpp"

namespace fenwold::commands {

// Writes the result of the command named `command` to standard output in
// the configured format and verbosity (output::render_chosen_to), in a
// single write once it is complete.
std::expected<void, error::RuntimeError> render_output(
    const CommandOutput& output, std::string_view command,
    const fenwold::output::OutputConfig& config);

}  // namespace fenwold::commands
