/*
 * Carries a currency through JSON as a string. Both read paths, from a parsed value and from the
 * token stream, hand the text to from_str, so both trim white space and accept lower-case letters
 * in the same way.
 */
#include <string_view>

#include "fenwold_core/currency.hpp"
#include "parsed_string_json.hpp"

namespace fenwold::platform::json {

using fenwold_core::currency::FenwoldCoreCurrency;

Value Codec<FenwoldCoreCurrency>::write(const FenwoldCoreCurrency& currency) {
  return Value(currency.to_string());
}

std::expected<FenwoldCoreCurrency, DecodeError>
Codec<FenwoldCoreCurrency>::read(const Value& value) {
  return fenwold_core::read_parsed_string(value, [](std::string_view text) {
    return FenwoldCoreCurrency::from_str(text);
  });
}

std::optional<FenwoldCoreCurrency> Codec<FenwoldCoreCurrency>::read_tokens(
    TokenReader& reader, std::size_t) {
  return read_parsed_string_token(reader, [](std::string_view text) {
    return FenwoldCoreCurrency::from_str(text);
  });
}

}  // namespace fenwold::platform::json
