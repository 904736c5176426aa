#pragma once

#include <string_view>

namespace fenwold_events_codec::error {

// Why a text did not read as an integer.
enum class IntegerParseFailure {
  Empty,         // No digits at all
  InvalidDigit,  // A character that is not a digit of the number
  PosOverflow,   // Above the largest value of the target type
  NegOverflow,   // Below the smallest value of the target type
};

// The failure's own text, e.g. "invalid digit found in string".
std::string_view integer_parse_failure_message(IntegerParseFailure failure);

}  // namespace fenwold_events_codec::error
