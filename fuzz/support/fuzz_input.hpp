#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace fenwold::fuzz {

// The fuzzer's bytes as text.
inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A property every input must keep; a broken one is reported as a crash
// with the input that broke it.
inline void require(bool kept) {
  if (!kept) {
    std::abort();
  }
}

}  // namespace fenwold::fuzz
