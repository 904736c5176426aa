/*
 * Spells single keys, strings and floats as TOML tokens. Keys that cannot stand bare go through
 * the same quoting and escaping as string values.
 */
#include "toml_text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "fenwold/platform/json/float_text.hpp"

namespace fenwold::platform::toml {
namespace {

constexpr std::array<std::pair<char, std::string_view>, 7> short_escapes{{
    {'"', "\\\""},
    {'\\', "\\\\"},
    {'\b', "\\b"},
    {'\t', "\\t"},
    {'\n', "\\n"},
    {'\f', "\\f"},
    {'\r', "\\r"},
}};

bool is_bare_key_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

std::string key_text(std::string_view key) {
  // An empty key has no bare form and must be quoted as "".
  if (!key.empty() && std::all_of(key.begin(), key.end(), is_bare_key_char)) {
    return std::string(key);
  }
  return basic_string(key);
}

std::string basic_string(std::string_view text) {
  std::string written = "\"";
  for (char c : text) {
    const auto* escape =
        std::find_if(short_escapes.begin(), short_escapes.end(),
                     [c](const auto& row) { return row.first == c; });
    // Where char is signed, bytes of multi-byte UTF-8 characters are negative and would pass the
    // `< 0x20` test without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (escape != short_escapes.end()) {
      written += escape->second;
    } else if (byte < 0x20 || byte == 0x7F) {
      written += fmt::format("\\u{:04X}", byte);
    } else {
      written += c;
    }
  }
  written += '"';
  return written;
}

std::string float_literal(double number) {
  if (std::isnan(number)) {
    return "nan";
  }
  return json::float_text(number);
}

}  // namespace fenwold::platform::toml
