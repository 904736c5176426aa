/*
 * Turns text into a currency code of three upper-case letters, or into a parse error with one
 * fixed message. Only the shape is checked, not a list of known currencies, so "xyz" is accepted
 * as XYZ.
 */
#include "fenwold_core/currency.hpp"

#include <fenwold/platform/text/white_space.hpp>

namespace fenwold_core::currency {
namespace {

constexpr std::size_t code_length = 3;

bool is_ascii_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char to_upper_ascii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string FenwoldCoreCurrencyParseError::message() const {
  return "currency must be a 3-letter code";
}

std::expected<FenwoldCoreCurrency, FenwoldCoreCurrencyParseError>
FenwoldCoreCurrency::from_str(std::string_view text) {
  // Three letters hold no white space, so the common case skips trimming.
  const std::string_view trimmed =
      text.size() == code_length ? text : fenwold::platform::text::trim_white_space(text);
  if (trimmed.size() != code_length) {
    return std::unexpected(FenwoldCoreCurrencyParseError{});
  }
  std::array<char, code_length> letters{};
  for (std::size_t i = 0; i < code_length; ++i) {
    // Bytes are tested against ASCII ranges, so a single three-byte UTF-8 character such as "€"
    // passes the length check and is refused here.
    if (!is_ascii_letter(trimmed[i])) {
      return std::unexpected(FenwoldCoreCurrencyParseError{});
    }
    letters[i] = to_upper_ascii(trimmed[i]);
  }
  return FenwoldCoreCurrency(letters);
}

}  // namespace fenwold_core::currency
