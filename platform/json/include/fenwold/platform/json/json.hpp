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

// Reads a T from JSON text through a value tree: the text parsed whole,
// then decoded. Slower than from_json, but it names every failure.
template <class T>
std::expected<T, ReadError> from_json_through_tree(std::string_view text) {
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

// Reads a T from JSON text (the text path). The error is the reader's, or
// the codec's message with the position it names; either way message()
// ends " at line {line} column {column}". Syntax errors anywhere in the
// text come before any complaint about the values.
//
// The value is read straight from the tokens where its codecs can (see
// read_tokens_with); only a text they refuse is read again as a tree, which
// names the failure.
template <class T>
std::expected<T, ReadError> from_json(std::string_view text) {
  TokenReader reader(text);
  if (auto read = read_tokens_with<Codec<T>, T>(reader, 0); read && reader.at_end_of_document()) {
    return std::move(*read);
  }
  return from_json_through_tree<T>(text);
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
