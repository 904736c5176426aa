#include "output/output_buffer.hpp"

#include <new>
#include <stdexcept>

namespace fenwold::output {
namespace {

error::RuntimeError out_of_memory() {
  return error::RuntimeError::wrap(error::RuntimeError::Kind::Io, "out of memory");
}

}  // namespace

Rendered OutputBuffer::append(std::string_view text) {
  try {
    text_.append(text);
  } catch (const std::bad_alloc&) {
    return std::unexpected(out_of_memory());
  } catch (const std::length_error&) {
    return std::unexpected(out_of_memory());
  }
  return {};
}

Rendered OutputBuffer::append_repeated(char character, std::size_t count) {
  try {
    text_.append(count, character);
  } catch (const std::bad_alloc&) {
    return std::unexpected(out_of_memory());
  } catch (const std::length_error&) {
    return std::unexpected(out_of_memory());
  }
  return {};
}

}  // namespace fenwold::output
