/*
 * Finds the message for an integer parse failure by using the enum's numeric value as an array
 * index, so the messages must stay in enumerator order and a new enumerator needs its own entry.
 */
#include "fenwold_events_codec/error/integer_parse_failure.hpp"

#include <array>
#include <cstddef>

namespace fenwold_events_codec::error {
namespace {

// Indexed by IntegerParseFailure.
constexpr std::array<std::string_view, 4> failure_messages{
    "cannot parse integer from empty string",
    "invalid digit found in string",
    "number too large to fit in target type",
    "number too small to fit in target type",
};

}  // namespace

std::string_view integer_parse_failure_message(IntegerParseFailure failure) {
  return failure_messages[static_cast<std::size_t>(failure)];
}

}  // namespace fenwold_events_codec::error
