#pragma once

#include <expected>
#include <string_view>

#include "commands/command_output.hpp"
#include "config/runtime_config.hpp"
#include "error/runtime_error.hpp"
#include "output/output_writer.hpp"

namespace fenwold::commands {

// Writes the result of the command named `command` to `writer` in the
// configured format and verbosity (output::render_chosen_to). Rendering
// visits every result alternative, so it is compiled here once for all
// callers.
std::expected<void, error::RuntimeError> render_output_to(
    output::OutputWriter& writer, const CommandOutput& output, std::string_view command,
    const fenwold::output::OutputConfig& config);

// As render_output_to, to standard output in a single write once the text
// is complete.
std::expected<void, error::RuntimeError> render_output(
    const CommandOutput& output, std::string_view command,
    const fenwold::output::OutputConfig& config);

}  // namespace fenwold::commands
