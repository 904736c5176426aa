/*
 * Grows one string and turns the exceptions of a failed allocation into a returned error, which
 * lets renderers chain their steps. Each append hands its work as a lambda to `written`, the
 * single place that catches.
 */
#include "output/output_buffer.hpp"

#include <new>
#include <stdexcept>

#include "fenwold/platform/text/control_escape.hpp"

namespace fenwold::output {
namespace {

error::RuntimeError out_of_memory() {
  return error::RuntimeError::wrap(error::RuntimeError::Kind::Io, "out of memory");
}

// Runs `write` on the text; running out of memory is the one failure.
template <class Write>
Rendered written(Write&& write) {
  try {
    write();
  } catch (const std::bad_alloc&) {
    return std::unexpected(out_of_memory());
  } catch (const std::length_error&) {
    // std::string throws this when a length would pass max_size(), which is reported as the same
    // shortage.
    return std::unexpected(out_of_memory());
  }
  return {};
}

}  // namespace

Rendered OutputBuffer::append(std::string_view text) {
  return written([&] { text_.append(text); });
}

Rendered OutputBuffer::append_repeated(char character, std::size_t count) {
  return written([&] { text_.append(count, character); });
}

Rendered OutputBuffer::append_one_line(std::string_view value) {
  return written([&] {
    platform::text::append_control_escaped(text_, value, platform::text::LineFeeds::Escape);
  });
}

}  // namespace fenwold::output
