/*
 * Words a parse error as one line of text, chosen by the alternative the error holds.
 */
#include "fenwold_events_codec/error/event_parse_error.hpp"

#include <fmt/format.h>

namespace fenwold_events_codec::error {
namespace {

struct ParseMessage {
  std::string operator()(const EventParseError::MissingTag& e) const {
    return fmt::format("missing tag: {}", e.tag);
  }
  std::string operator()(const EventParseError::InvalidTagStructure& e) const {
    return fmt::format("invalid tag structure for '{}'", e.tag);
  }
  // Found comes before expected: kind 1 where 30340 was wanted gives "invalid kind 1 (expected
  // 30340)".
  std::string operator()(const EventParseError::InvalidKind& e) const {
    return fmt::format("invalid kind {} (expected {})", e.found, e.expected);
  }
  // The cause is worded by integer_parse_failure_message, so the line ends with whatever that
  // gives for the failure.
  std::string operator()(const EventParseError::InvalidNumber& e) const {
    return fmt::format("invalid number in '{}': {}", e.name,
                       integer_parse_failure_message(e.failure));
  }
  std::string operator()(const EventParseError::InvalidJson& e) const {
    return fmt::format("invalid JSON in '{}'", e.name);
  }
};

}  // namespace

std::string EventParseError::message() const {
  return std::visit(ParseMessage{}, alternative_);
}

}  // namespace fenwold_events_codec::error
