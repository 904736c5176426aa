/*
 * Renders profile encoding errors in two forms, a readable message and a debug text, by visiting
 * the stored alternative.
 */
#include <fmt/format.h>

#include "fenwold_events_codec/profile/error.hpp"

namespace fenwold_events_codec::profile::error {
namespace {

struct Message {
  std::string operator()(const ProfileEncodeError::Json&) const {
    return "failed to serialize metadata JSON";
  }
  std::string operator()(const ProfileEncodeError::InvalidUrl& e) const {
    return fmt::format("invalid URL for {}: {}", e.field, e.value);
  }
};

// The {:?} format quotes and escapes both texts, so a value holding a quote or line break stays
// readable on one line, as in InvalidUrl("website", "a\nb").
struct DebugText {
  std::string operator()(const ProfileEncodeError::Json&) const {
    return "Json";
  }
  std::string operator()(const ProfileEncodeError::InvalidUrl& e) const {
    return fmt::format("InvalidUrl({:?}, {:?})", e.field, e.value);
  }
};

}  // namespace

std::string ProfileEncodeError::message() const {
  return std::visit(Message{}, alternative_);
}

std::string ProfileEncodeError::debug_text() const {
  return std::visit(DebugText{}, alternative_);
}

}  // namespace fenwold_events_codec::profile::error
