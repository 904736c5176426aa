#pragma once

#include <expected>
#include <filesystem>

#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/json/decode_error.hpp"
#include "fenwold/platform/json/value.hpp"

namespace fenwold::platform::json {

// A file-system path as its text. Writers refuse a path whose bytes are not
// UTF-8, as they refuse any such text.
template <>
struct Codec<std::filesystem::path> {
  static Value write(const std::filesystem::path& path) { return Value(path.string()); }
  // "invalid type: {found}, expected path string" for anything but a string.
  static std::expected<std::filesystem::path, DecodeError> read(const Value& value) {
    const std::string* text = value.if_string();
    if (text == nullptr) {
      return std::unexpected(invalid_type(value, "path string"));
    }
    return std::filesystem::path(*text);
  }
};

}  // namespace fenwold::platform::json
