#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "fenwold/platform/nostr/event.hpp"

namespace fenwold::platform::nostr {

// The NIP-01 messages a relay sends. An event read here is not yet checked.
struct EventMessage {
  std::string subscription_id;
  Event event;
  friend bool operator==(const EventMessage&, const EventMessage&) = default;
};
struct EoseMessage {
  std::string subscription_id;
  friend bool operator==(const EoseMessage&, const EoseMessage&) = default;
};
struct OkMessage {
  EventId event_id;
  bool accepted = false;
  std::string message;
  friend bool operator==(const OkMessage&, const OkMessage&) = default;
};
struct ClosedMessage {
  std::string subscription_id;
  std::string message;
  friend bool operator==(const ClosedMessage&, const ClosedMessage&) = default;
};
struct NoticeMessage {
  std::string message;
  friend bool operator==(const NoticeMessage&, const NoticeMessage&) = default;
};

using RelayMessage =
    std::variant<EventMessage, EoseMessage, OkMessage, ClosedMessage, NoticeMessage>;

// Reads one relay message. Fails with a short reason for text that is not
// JSON, not one of the messages above (AUTH and COUNT included), or whose
// parts have the wrong types. The words of an OK, CLOSED or NOTICE come
// back as one inert line: controls and line feeds escaped.
std::expected<RelayMessage, std::string> parse_relay_message(std::string_view text);

}  // namespace fenwold::platform::nostr
