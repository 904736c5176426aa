#pragma once

#include <expected>

#include "output/command_output.hpp"
#include "output/runtime_error.hpp"
#include "output/output_writer.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::output {

// Writes the command's result to standard output in the configured format
// and verbosity: pretty JSON, one compact JSON line per item, or human text
// in a single write once it is complete. JSON and NDJSON ignore verbosity.
std::expected<void, RuntimeError> render_output(const CommandOutput& output,
                                                const config::OutputConfig& config);

// The same into any writer.
std::expected<void, RuntimeError> render_output_to(OutputWriter& writer,
                                                   const CommandOutput& output,
                                                   const config::OutputConfig& config);

}  // namespace fenwold::output
