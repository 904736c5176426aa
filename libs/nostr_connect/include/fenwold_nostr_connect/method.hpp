#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "fenwold_nostr_connect/error.hpp"

namespace fenwold_nostr_connect::method {

using error::FenwoldNostrConnectError;

// A NIP-46 method: one of the ten known ones, or a custom method carrying
// its own non-blank text unchanged.
class FenwoldNostrConnectMethod {
 public:
  enum class Kind {
    Connect,
    GetPublicKey,
    GetSessionCapability,
    SignEvent,
    Nip04Encrypt,
    Nip04Decrypt,
    Nip44Encrypt,
    Nip44Decrypt,
    Ping,
    SwitchRelays,
    Custom,
  };

  // A known method; `kind` must not be Custom.
  explicit FenwoldNostrConnectMethod(Kind kind);

  // A known method's exact text (case-sensitive, untrimmed) gives it; any
  // other text that is not blank is a custom method; a blank text fails
  // with "invalid NIP-46 method `{text}`".
  static std::expected<FenwoldNostrConnectMethod, FenwoldNostrConnectError> parse(
      std::string_view text);

  Kind kind() const { return kind_; }
  // The method's text; a custom method's carried text.
  const std::string& text() const { return text_; }

  friend bool operator==(const FenwoldNostrConnectMethod&,
                         const FenwoldNostrConnectMethod&) = default;

 private:
  FenwoldNostrConnectMethod(Kind kind, std::string text)
      : kind_(kind), text_(std::move(text)) {}

  Kind kind_;
  std::string text_;
};

}  // namespace fenwold_nostr_connect::method
