#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <fenwold/platform/json/json.hpp>

namespace fenwold_core::testing_support {

namespace json = fenwold::platform::json;

// The read error's full message (reason and position), or "<read>" when
// the text reads.
template <class T>
std::string read_error(std::string_view text) {
  const auto read = json::from_json<T>(text);
  return read ? std::string("<read>") : read.error().message();
}

// The decoding failure without its position, on either read path, or
// "<read>"; the text itself must be valid JSON.
template <class T>
std::string decode_reason(std::string_view text, json::ReadPath path) {
  const auto value = json::parse(text);
  if (!value) return "syntax: " + value.error().message();
  const auto decoded = json::decode<T>(*value, path);
  return decoded ? std::string("<read>") : decoded.error().message();
}

// Reads `text` with the text path; fails the test's expectation on error.
template <class T>
T read_ok(std::string_view text) {
  auto read = json::from_json<T>(text);
  if (!read) throw std::runtime_error(read.error().message());
  return *std::move(read);
}

}  // namespace fenwold_core::testing_support
