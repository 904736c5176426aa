/*
 * Changes letter case byte by byte in ASCII only, so UTF-8 multibyte sequences pass through
 * intact.
 */
#include "fenwold/platform/text/ascii_case.hpp"

#include <algorithm>

namespace fenwold::platform::text {

std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  // The lambda picks the char overload, as the bare overloaded name could not be passed.
  std::ranges::transform(lowered, lowered.begin(), [](char c) { return ascii_lower(c); });
  return lowered;
}

std::string ascii_upper(std::string_view text) {
  std::string raised(text);
  std::ranges::transform(raised, raised.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return raised;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // Texts of different lengths compare unequal.
  return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace fenwold::platform::text
