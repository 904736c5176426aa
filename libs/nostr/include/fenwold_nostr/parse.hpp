#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "fenwold/platform/nostr/public_key.hpp"

namespace fenwold_nostr::parse {

// A text that is neither an `npub` key nor 64 hexadecimal digits.
class FenwoldNostrPubkeyParseError {
 public:
  explicit FenwoldNostrPubkeyParseError(std::string text) : text_(std::move(text)) {}

  // The text given, unchanged.
  const std::string& text() const { return text_; }
  // "invalid public key: {text}"
  std::string message() const;

 private:
  std::string text_;
};

// Reads `text` as NIP-19 `npub` text, else as 64 hexadecimal digits. Nothing
// is trimmed.
std::expected<fenwold::platform::nostr::PublicKey, FenwoldNostrPubkeyParseError>
fenwold_nostr_parse_pubkey(std::string_view text);

}  // namespace fenwold_nostr::parse
