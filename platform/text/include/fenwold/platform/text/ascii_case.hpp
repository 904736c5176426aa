#pragma once

#include <string>
#include <string_view>

namespace fenwold::platform::text {

// `c` lower-cased when it is an ASCII capital; every other byte unchanged,
// whatever the process locale.
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` with its ASCII capitals lower-cased; other bytes unchanged.
std::string ascii_lower(std::string_view text);

// `text` with its ASCII small letters upper-cased; other bytes unchanged.
std::string ascii_upper(std::string_view text);

// Whether `a` and `b` are the same once ASCII capitals are lower-cased.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace fenwold::platform::text
