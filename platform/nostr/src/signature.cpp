/*
 * Moves a signature between raw bytes and hex; from_hex refuses only text that does not decode, so
 * a Signature may still hold bytes that verify under no key.
 */
#include "fenwold/platform/nostr/signature.hpp"

#include <algorithm>

#include "fenwold/platform/secret/hex.hpp"

namespace fenwold::platform::nostr {

Signature::Signature(std::span<const std::uint8_t, size> bytes) {
  std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

std::optional<Signature> Signature::from_hex(std::string_view text) {
  std::array<std::uint8_t, size> bytes{};
  if (!secret::decode_hex(text, bytes)) {
    return std::nullopt;
  }
  return Signature(bytes);
}

std::string Signature::to_hex() const { return secret::to_hex(bytes_); }

}  // namespace fenwold::platform::nostr
