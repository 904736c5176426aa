#include "commands/render_output.hpp"

#include <unistd.h>

#include "output/render_output.hpp"

namespace fenwold::commands {

std::expected<void, error::RuntimeError> render_output_to(
    output::OutputWriter& writer, const CommandOutput& output, std::string_view command,
    const fenwold::output::OutputConfig& config) {
  return output::render_output_to(writer, output, command, config);
}

std::expected<void, error::RuntimeError> render_output(
    const CommandOutput& output, std::string_view command,
    const fenwold::output::OutputConfig& config) {
  // The process writes nothing else to standard output while rendering, so
  // the descriptor itself is the lock.
  output::DescriptorWriter standard_output(STDOUT_FILENO);
  return render_output_to(standard_output, output, command, config);
}

}  // namespace fenwold::commands
