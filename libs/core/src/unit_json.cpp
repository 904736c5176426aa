/*
 * Writes a unit to JSON as its short code and reads it with the ordinary text parser, so "pounds"
 * or "LB" decode as well as "lb".
 */
#include <string_view>

#include "fenwold_core/unit.hpp"
#include "parsed_string_json.hpp"

namespace fenwold::platform::json {

using fenwold_core::unit::FenwoldCoreUnit;

Value Codec<FenwoldCoreUnit>::write(FenwoldCoreUnit unit) {
  return Value(fenwold_core::unit::to_string(unit));
}

std::expected<FenwoldCoreUnit, DecodeError> Codec<FenwoldCoreUnit>::read(
    const Value& value) {
  return fenwold_core::read_parsed_string(value, [](std::string_view text) {
    return fenwold_core::unit::from_str(text);
  });
}

}  // namespace fenwold::platform::json
