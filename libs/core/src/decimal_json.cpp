/*
 * Carries decimals through JSON as strings; a JSON number is refused when a value is read. Writing
 * uses to_string, so 1.50 goes out as "1.5" and its scale is not kept. Both read paths parse with
 * from_str, and the decimal_str functions forward to the same codec.
 */
#include <string_view>

#include "fenwold_core/decimal.hpp"
#include "fenwold_core/decimal_str.hpp"
#include "parsed_string_json.hpp"

namespace fenwold::platform::json {

using fenwold_core::decimal::FenwoldCoreDecimal;

Value Codec<FenwoldCoreDecimal>::write(const FenwoldCoreDecimal& value) {
  return Value(value.to_string());
}

std::expected<FenwoldCoreDecimal, DecodeError> Codec<FenwoldCoreDecimal>::read(
    const Value& value) {
  // from_str does not trim, so " 1.5" fails with the message for an unknown character.
  return fenwold_core::read_parsed_string(value, [](std::string_view text) {
    return FenwoldCoreDecimal::from_str(text);
  });
}

std::optional<FenwoldCoreDecimal> Codec<FenwoldCoreDecimal>::read_tokens(
    TokenReader& reader, std::size_t) {
  return read_parsed_string_token(reader, [](std::string_view text) {
    return FenwoldCoreDecimal::from_str(text);
  });
}

}  // namespace fenwold::platform::json

namespace fenwold_core::decimal_str {

fenwold::platform::json::Value serialize(
    const decimal::FenwoldCoreDecimal& value) {
  return fenwold::platform::json::encode(value);
}

std::expected<decimal::FenwoldCoreDecimal, fenwold::platform::json::DecodeError>
deserialize(const fenwold::platform::json::Value& value) {
  return fenwold::platform::json::decode<decimal::FenwoldCoreDecimal>(value);
}

}  // namespace fenwold_core::decimal_str
