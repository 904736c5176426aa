/*
 * Reads a public key by trying two notations in turn, and hands the text back in the error when
 * neither fits.
 */
#include "fenwold_nostr/parse.hpp"

#include <array>
#include <cstdint>

#include <fmt/format.h>

#include "fenwold/platform/nostr/bech32.hpp"
#include "fenwold/platform/secret/hex.hpp"
#include "fenwold/platform/nostr/nip19.hpp"

namespace fenwold_nostr::parse {

namespace nostr = fenwold::platform::nostr;

std::string FenwoldNostrPubkeyParseError::message() const {
  return fmt::format("invalid public key: {}", text_);
}

std::expected<nostr::PublicKey, FenwoldNostrPubkeyParseError> fenwold_nostr_parse_pubkey(
    std::string_view text) {
  // Bech32 text with another prefix is not taken as a key. It falls through to the hexadecimal
  // reading, as does plain hexadecimal text, which is expected to fail here.
  if (const auto decoded = nostr::decode_bech32(text);
      decoded && decoded->prefix == nostr::npub_prefix) {
    if (auto key = nostr::PublicKey::from_slice(decoded->data.span())) {
      return *key;
    }
  }
  std::array<std::uint8_t, nostr::PublicKey::size> bytes{};
  if (fenwold::platform::secret::decode_hex(text, bytes)) {
    return *nostr::PublicKey::from_slice(bytes);
  }
  return std::unexpected(FenwoldNostrPubkeyParseError(std::string(text)));
}

}  // namespace fenwold_nostr::parse
