/*
 * Renders a command's result in the configured format and sends it to a writer. The entry point
 * without a writer builds one on standard output and forwards to the other, which leaves JSON and
 * NDJSON to their own renderers. Human text is built whole first, so text that fails to render
 * puts nothing on the output.
 */
#include "output/render_output.hpp"

#include <unistd.h>

#include "fenwold/platform/result/try.hpp"
#include "output/human_output.hpp"
#include "output/json_output.hpp"

namespace fenwold::output {

std::expected<void, RuntimeError> render_output(const CommandOutput& output,
                                                const config::OutputConfig& config) {
  // The process writes nothing else to standard output while rendering, so
  // the descriptor itself is the lock.
  DescriptorWriter standard_output(STDOUT_FILENO);
  return render_output_to(standard_output, output, config);
}

std::expected<void, RuntimeError> render_output_to(OutputWriter& writer,
                                                   const CommandOutput& output,
                                                   const config::OutputConfig& config) {
  switch (config.format) {
    case cli::OutputFormat::Json:
      return render_json_to(writer, output);
    case cli::OutputFormat::Ndjson:
      return render_ndjson_to(writer, output);
    case cli::OutputFormat::Human:
      break;
  }
  auto text = human_output_text(output, config.verbosity);
  FENWOLD_TRY(text);
  // Only the message of the system error survives the wrapping; callers tell a failed write by its
  // Io kind.
  if (auto written = writer.write_pieces(text->pieces()); !written) {
    return std::unexpected(RuntimeError::wrap(RuntimeError::Kind::Io, written.error().message()));
  }
  return {};
}

}  // namespace fenwold::output
