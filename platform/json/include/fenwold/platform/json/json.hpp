#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/json/decode_error.hpp"
#include "fenwold/platform/json/read_error.hpp"
#include "fenwold/platform/json/reader.hpp"
#include "fenwold/platform/json/value.hpp"
#include "fenwold/platform/json/writer.hpp"

namespace fenwold::platform::json {

// A decoding failure as a read error of the text it came from.
inline ReadError to_read_error(const DecodeError& error) {
  return ReadError(error.message(), error.position());
}

// Reads a T from JSON text (the text path). The error is the reader's, or
// the codec's message with the position it names; either way message()
// ends " at line {line} column {column}". Syntax errors anywhere in the
// text come before any complaint about the values.
template <class T>
std::expected<T, ReadError> from_json(std::string_view text) {
  auto value = parse(text);
  if (!value) {
    return std::unexpected(std::move(value).error());
  }
  auto decoded = decode<T>(*value, ReadPath::text);
  if (!decoded) {
    return std::unexpected(to_read_error(decoded.error()));
  }
  return std::move(*decoded);
}

// The generic value of `item`, for callers that build JSON before writing
// it (write it with a sorted writer to get keys in byte order).
template <class T>
Value to_value(const T& item) {
  return encode(item);
}

template <class T>
std::string to_json_compact(const T& item) {
  return write_compact(encode(item));
}

template <class T>
std::string to_json_pretty(const T& item) {
  return write_pretty(encode(item));
}

}  // namespace fenwold::platform::json
