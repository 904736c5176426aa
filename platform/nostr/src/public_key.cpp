/*
 * Turns raw bytes, hex or bech32 text into a public key of a fixed size, and back into text.
 * parse() tries hex first, then bech32 with or without the URI scheme in front, and leaves the
 * length check of the decoded data to from_slice().
 */
#include "fenwold/platform/nostr/public_key.hpp"

#include <algorithm>

#include "fenwold/platform/nostr/bech32.hpp"
#include "fenwold/platform/secret/hex.hpp"
#include "fenwold/platform/nostr/nip19.hpp"

namespace fenwold::platform::nostr {

PublicKey::PublicKey(std::span<const std::uint8_t, size> bytes) {
  std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

std::expected<PublicKey, KeyError> PublicKey::from_slice(
    std::span<const std::uint8_t> bytes) {
  if (bytes.size() != size) {
    return std::unexpected(KeyError::invalid_length(bytes.size()));
  }
  // Building a fixed-size span over fewer bytes is undefined behaviour, so the length check must
  // come first.
  return PublicKey(std::span<const std::uint8_t, size>(bytes.data(), size));
}

std::expected<PublicKey, KeyError> PublicKey::parse(std::string_view text) {
  std::array<std::uint8_t, size> bytes{};
  if (secret::decode_hex(text, bytes)) {
    return PublicKey(bytes);
  }
  if (text.starts_with(nostr_uri_scheme)) {
    text.remove_prefix(nostr_uri_scheme.size());
  }
  const auto decoded = decode_bech32(text);
  if (!decoded) {
    return std::unexpected(KeyError::malformed(npub_prefix, decoded.error()));
  }
  // Bech32 text of another kind decodes just as well; the prefix is what tells it apart.
  if (decoded->prefix != npub_prefix) {
    return std::unexpected(KeyError::wrong_prefix(npub_prefix));
  }
  return from_slice(decoded->data.span());
}

std::string PublicKey::to_hex() const { return secret::to_hex(bytes_); }

std::string PublicKey::to_npub() const {
  return encode_bech32(npub_prefix, bytes_);
}

}  // namespace fenwold::platform::nostr
