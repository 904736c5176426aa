/*
 * Passes text on to a file descriptor or collects it in memory; a writer without its own
 * write_pieces gets the pieces joined in a single write() call.
 */
#include "output/output_writer.hpp"

#include <unistd.h>

#include "output/standard_streams.hpp"

namespace fenwold::output {

std::expected<void, std::error_code> OutputWriter::write_pieces(
    std::span<const std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) {
    text.append(piece);
  }
  return write(text);
}

std::expected<void, std::error_code> DescriptorWriter::write(std::string_view text) {
  return write_all(fd_, text);
}

std::expected<void, std::error_code> DescriptorWriter::write_pieces(
    std::span<const std::string_view> pieces) {
  return write_all_pieces(fd_, pieces);
}

OutputWriter& standard_output() {
  // Built on the first call and shared by all later ones, so the returned reference stays valid
  // between calls.
  static DescriptorWriter writer(STDOUT_FILENO);
  return writer;
}

std::expected<void, std::error_code> TextWriter::write(std::string_view text) {
  text_.append(text);
  return {};
}

}  // namespace fenwold::output
