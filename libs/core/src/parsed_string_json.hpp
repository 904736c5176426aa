#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <fenwold/platform/json/decode_error.hpp>
#include <fenwold/platform/json/value.hpp>

namespace fenwold_core {

// Reads a value that JSON carries as a string: the text goes through
// `parse` (text → std::expected with an error that has message()), whose
// failure message becomes the decode error at the value. Anything but a
// string is "invalid type: {found}, expected a string".
template <class Parse>
auto read_parsed_string(const fenwold::platform::json::Value& value,
                        Parse parse)
    -> std::expected<typename decltype(parse(std::string_view()))::value_type,
                     fenwold::platform::json::DecodeError> {
  namespace json = fenwold::platform::json;
  const std::string* text = value.if_string();
  if (text == nullptr) {
    return std::unexpected(json::invalid_type(value, "a string"));
  }
  auto parsed = parse(*text);
  if (!parsed) {
    return std::unexpected(
        json::DecodeError(parsed.error().message(), value.position()));
  }
  return *std::move(parsed);
}

}  // namespace fenwold_core
