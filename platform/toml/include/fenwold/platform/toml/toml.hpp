#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/toml/read_error.hpp"
#include "fenwold/platform/toml/reader.hpp"
#include "fenwold/platform/toml/writer.hpp"

namespace fenwold::platform::toml {

// Reads the root of `document` as a T with the same Codec<T> as JSON, on
// the TOML path: as a value held in memory, except that a record's array
// form ignores values beyond its last field. Where a float is expected an
// integer is taken as the same number.
template <class T>
std::expected<T, ReadError> decode(const Document& document) {
  auto decoded =
      json::decode<T>(document.root(), json::ReadPath::toml);
  if (!decoded) {
    return std::unexpected(document.error_at(decoded.error()));
  }
  return std::move(*decoded);
}

// Reads a T from TOML text: a syntax error first, else the first value
// the codec refuses, either way as a report with line and column.
template <class T>
std::expected<T, ReadError> from_toml(std::string_view text) {
  auto document = parse(text);
  FENWOLD_TRY(document);
  return decode<T>(*document);
}

// TOML text of `item` as Codec<T>::write gives it; absent optional fields
// (null) are left out.
template <class T>
std::expected<std::string, WriteError> to_toml(const T& item, WriteOptions options = {}) {
  return write_document(json::encode(item), options);
}

}  // namespace fenwold::platform::toml
