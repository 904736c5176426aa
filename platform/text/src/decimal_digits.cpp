/*
 * Parses an unsigned 64-bit decimal number, accepting only a whole text of digits.
 */
#include "fenwold/platform/text/decimal_digits.hpp"

#include <charconv>
#include <system_error>

namespace fenwold::platform::text {

std::optional<std::uint64_t> parse_decimal_digits(std::string_view text) {
  std::uint64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, failed] = std::from_chars(text.data(), end, value);
  // "12a" parses as 12 but stops before the end, so it is refused.
  if (text.empty() || failed != std::errc{} || stop != end) {
    return std::nullopt;
  }
  return value;
}

}  // namespace fenwold::platform::text
