#pragma once

#include <optional>
#include <string>

#include "fenwold/platform/json/read_error.hpp"
#include "fenwold/platform/nostr/client_error.hpp"
#include "fenwold/platform/nostr/event.hpp"
#include "fenwold/platform/nostr/event_error.hpp"
#include "fenwold/platform/nostr/key_error.hpp"
#include "fenwold/platform/secret/secure_random.hpp"

namespace fenwold_nostr::error {

// The error of every operation that talks to relays or to the protocol
// library. The cases that carry another error keep its message as their
// source; ClientConfigError, EventNotFound and FilterTagError carry a text
// and have none.
class FenwoldNostrError {
 public:
  enum class Kind {
    ClientError,         // "Client error: {}"
    DatabaseError,       // "Database error: {}"
    ClientConfigError,   // "Client configuration error: {}"
    EventError,          // "Event error: {}"
    EventNotFound,       // "Event not found: {}"
    EventBuildError,     // "Event builder failure: {}"
    KeyError,            // "Key error: {}"
    FilterTagError,      // "Filter tag error: {}"
    ProfileEncodeError,  // "Profile encode error: {}"
  };

  static FenwoldNostrError client_error(const fenwold::platform::nostr::ClientError& cause);
  // The event store's message; this layer keeps no store of its own.
  static FenwoldNostrError database_error(std::string cause);
  static FenwoldNostrError client_config_error(std::string text);
  static FenwoldNostrError event_error(const fenwold::platform::nostr::EventError& cause);
  // `id` is the id looked for, 64 lower-case hexadecimal digits.
  static FenwoldNostrError event_not_found(std::string id);
  static FenwoldNostrError event_build_error(
      const fenwold::platform::secret::RandomUnavailable& cause);
  static FenwoldNostrError key_error(const fenwold::platform::nostr::KeyError& cause);
  static FenwoldNostrError filter_tag_error(std::string text);
  // The profile encoder's message.
  static FenwoldNostrError profile_encode_error(std::string cause);

  Kind kind() const { return kind_; }
  // The whole text, prefix and detail.
  std::string message() const;
  // The carried error's message, for the cases that carry one.
  std::optional<std::string> source() const;

 private:
  FenwoldNostrError(Kind kind, std::string detail)
      : kind_(kind), detail_(std::move(detail)) {}

  Kind kind_;
  std::string detail_;  // the text, or the carried error's message
};

// Why the tags of an encrypted event could not be resolved.
class FenwoldNostrTagsResolveError {
 public:
  enum class Kind { MissingRecipientTag, RecipientMismatch, Decryption, TagListUnreadable };

  // "Missing public key 'p' tag in encrypted event: {}" with the event's
  // JSON.
  static FenwoldNostrTagsResolveError missing_recipient_tag(
      fenwold::platform::nostr::Event event);
  // "Encrypted event recipient mismatch"
  static FenwoldNostrTagsResolveError recipient_mismatch();
  // "Decryption error: {}"
  static FenwoldNostrTagsResolveError decryption(std::string failure);
  // "Failed to parse decrypted tag JSON: {}"
  static FenwoldNostrTagsResolveError tag_list_unreadable(
      const fenwold::platform::json::ReadError& cause);

  Kind kind() const { return kind_; }
  // The event of MissingRecipientTag.
  const std::optional<fenwold::platform::nostr::Event>& event() const { return event_; }
  std::string message() const;

 private:
  FenwoldNostrTagsResolveError(Kind kind, std::string detail,
                               std::optional<fenwold::platform::nostr::Event> event)
      : kind_(kind), detail_(std::move(detail)), event_(std::move(event)) {}

  Kind kind_;
  std::string detail_;  // Decryption, TagListUnreadable
  std::optional<fenwold::platform::nostr::Event> event_;
};

}  // namespace fenwold_nostr::error
