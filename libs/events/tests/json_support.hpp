#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <fenwold/platform/json/json.hpp>

namespace fenwold_events::testing_support {

namespace json = fenwold::platform::json;

// The full read error (reason and position) of JSON text, or "<read>".
template <class T>
std::string read_error(std::string_view text) {
  const auto read = json::from_json<T>(text);
  return read ? std::string("<read>") : read.error().message();
}

// The decoding failure without its position on the buffered path, or
// "<read>"; the text itself must be valid JSON.
template <class T>
std::string buffered_reason(std::string_view text) {
  const auto value = json::parse(text);
  if (!value) return "syntax: " + value.error().message();
  const auto decoded = json::decode<T>(*value, json::ReadPath::buffered);
  return decoded ? std::string("<read>") : decoded.error().message();
}

// The record read from JSON text; a failure throws, which fails the test.
template <class T>
T read_ok(std::string_view text) {
  auto read = json::from_json<T>(text);
  if (!read) throw std::runtime_error(read.error().message());
  return *std::move(read);
}

// Compact JSON text, then read back from it.
template <class T>
T round_trip(const T& record) {
  return read_ok<T>(json::to_json_compact(record));
}

}  // namespace fenwold_events::testing_support
