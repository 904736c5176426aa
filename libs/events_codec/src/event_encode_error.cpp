/*
 * Turns an encode error into one line of text by visiting its variant.
 */
#include "fenwold_events_codec/error/event_encode_error.hpp"

#include <fmt/format.h>

namespace fenwold_events_codec::error {
namespace {

// Needs an overload for each alternative, since std::visit compiles only when all can be handled;
// a new alternative gets its text here.
struct EncodeMessage {
  std::string operator()(const EventEncodeError::InvalidKind& e) const {
    return fmt::format("invalid event kind: {}", e.kind);
  }
  std::string operator()(const EventEncodeError::EmptyRequiredField& e) const {
    return fmt::format("empty required field: {}", e.field);
  }
  std::string operator()(const EventEncodeError::InvalidField& e) const {
    return fmt::format("invalid field: {}", e.field);
  }
  std::string operator()(const EventEncodeError::Json&) const {
    return "failed to serialize JSON";
  }
};

}  // namespace

std::string EventEncodeError::message() const {
  return std::visit(EncodeMessage{}, alternative_);
}

}  // namespace fenwold_events_codec::error
