#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <fenwold/platform/toml/toml.hpp>

namespace fenwold_events::testing_support {

namespace toml = fenwold::platform::toml;

// The record read from TOML text; a failure throws, which fails the test.
template <class T>
T toml_read_ok(std::string_view text) {
  auto read = toml::from_toml<T>(text);
  if (!read) throw std::runtime_error(read.error().message());
  return *std::move(read);
}

// The reason a TOML text does not read as T, or "<read>".
template <class T>
std::string toml_reason(std::string_view text) {
  const auto read = toml::from_toml<T>(text);
  return read ? std::string("<read>") : read.error().reason();
}

template <class T>
std::string toml_text(const T& record) {
  auto text = toml::to_toml(record);
  if (!text) throw std::runtime_error(text.error().message());
  return *std::move(text);
}

}  // namespace fenwold_events::testing_support
