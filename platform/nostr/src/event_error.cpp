/*
 * Builds event errors through one factory per kind and words them on request. Only invalid ids and
 * malformed events carry a detail; the two verification failures are told by kind alone.
 */
#include "fenwold/platform/nostr/event_error.hpp"

#include <fmt/format.h>

namespace fenwold::platform::nostr {

EventError EventError::invalid_id(std::string detail) {
  return EventError(Kind::InvalidId, std::move(detail));
}

EventError EventError::malformed(std::string detail) {
  return EventError(Kind::Malformed, std::move(detail));
}

EventError EventError::id_mismatch() { return EventError(Kind::IdMismatch, {}); }

EventError EventError::invalid_signature() {
  return EventError(Kind::InvalidSignature, {});
}

std::string EventError::message() const {
  switch (kind_) {
    case Kind::InvalidId: {
      std::string text =
          "invalid event id: expected 64 hexadecimal digits or `note` or "
          "`nevent` bech32 text";
      // An empty detail leaves the sentence bare, so no dangling colon appears when text decoded
      // properly but held no usable id.
      return detail_.empty() ? text : fmt::format("{}: {}", text, detail_);
    }
    case Kind::Malformed:
      return fmt::format("malformed event: {}", detail_);
    case Kind::IdMismatch:
      return "event id does not match the event";
    case Kind::InvalidSignature:
      return "invalid event signature";
  }
  return {};
}

}  // namespace fenwold::platform::nostr
