#pragma once

#include <expected>
#include <string_view>
#include <variant>

#include "output/output_config.hpp"
#include "fenwold/platform/result/try.hpp"
#include "output/human_output.hpp"
#include "output/json_output.hpp"
#include "output/output_writer.hpp"
#include "error/runtime_error.hpp"

namespace fenwold::output {

// Writes the chosen alternative's result of the command named `command`
// to `writer` in the configured format and verbosity: pretty JSON, one
// compact JSON line per item, or human text in a single write once it is
// complete. JSON and NDJSON ignore verbosity.
template <class Alternative>
std::expected<void, error::RuntimeError> render_chosen_to(OutputWriter& writer,
                                                          const Alternative& chosen,
                                                          std::string_view command,
                                                          const output::OutputConfig& config) {
  switch (config.format) {
    case cli::OutputFormat::Json:
      return render_chosen_json_to(writer, chosen);
    case cli::OutputFormat::Ndjson:
      return render_chosen_ndjson_to(writer, chosen, command);
    case cli::OutputFormat::Human:
      break;
  }
  auto text = chosen_human_text(chosen, config.verbosity, command);
  FENWOLD_TRY(text);
  if (auto written = writer.write_pieces(text->pieces()); !written) {
    return std::unexpected(
        error::RuntimeError::wrap(error::RuntimeError::Kind::Io, written.error().message()));
  }
  return {};
}

// As render_chosen_to, for `output`'s result.
template <class Output>
std::expected<void, error::RuntimeError> render_output_to(OutputWriter& writer,
                                                          const Output& output,
                                                          std::string_view command,
                                                          const output::OutputConfig& config) {
  return std::visit(
      [&](const auto& chosen) { return render_chosen_to(writer, chosen, command, config); },
      output.result);
}

}  // namespace fenwold::output
