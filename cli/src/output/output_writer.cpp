#include "output/output_writer.hpp"

#include "output/standard_streams.hpp"

namespace fenwold::render {

std::expected<void, std::error_code> DescriptorWriter::write(std::string_view text) {
  return write_all(fd_, text);
}

std::expected<void, std::error_code> TextWriter::write(std::string_view text) {
  text_.append(text);
  return {};
}

}  // namespace fenwold::render
