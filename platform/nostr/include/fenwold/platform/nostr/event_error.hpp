#pragma once

#include <string>

namespace fenwold::platform::nostr {

// Why a text is not an event id, or why an event read from a relay is not
// to be trusted.
class EventError {
 public:
  enum class Kind {
    InvalidId,         // the text is no event id
    Malformed,         // the JSON is not a NIP-01 event
    IdMismatch,        // the id is not the hash of the event's content
    InvalidSignature,  // the signature does not verify for the author
  };

  // "invalid event id: expected 64 hexadecimal digits or `note` or `nevent`
  // bech32 text", followed by ": {detail}" when a detail is given.
  static EventError invalid_id(std::string detail = {});
  // "malformed event: {detail}"
  static EventError malformed(std::string detail);
  // "event id does not match the event"
  static EventError id_mismatch();
  // "invalid event signature"
  static EventError invalid_signature();

  Kind kind() const { return kind_; }
  std::string message() const;

  friend bool operator==(const EventError&, const EventError&) = default;

 private:
  EventError(Kind kind, std::string detail)
      : kind_(kind), detail_(std::move(detail)) {}

  Kind kind_;
  std::string detail_;  // InvalidId, Malformed
};

}  // namespace fenwold::platform::nostr
