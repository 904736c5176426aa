/*
 * Makes secret keys from raw bytes, text or random draws and writes them back as hex or nsec. The
 * constructor checks only the length, through its type: from_slice, where parse also ends, and
 * generate test the scalar before they call it. The destructor wipes the key, and generate and
 * to_nsec wipe the plain buffers they used on the way.
 */
#include "fenwold/platform/nostr/secret_key.hpp"

#include <algorithm>
#include <utility>

#include <secp256k1.h>

#include "fenwold/platform/nostr/bech32.hpp"
#include "fenwold/platform/secret/hex.hpp"
#include "fenwold/platform/nostr/nip19.hpp"

namespace fenwold::platform::nostr {
namespace {

// A valid scalar is neither zero nor as large as the order of the curve's group.
bool is_valid_scalar(std::span<const std::uint8_t, SecretKey::size> bytes) {
  return secp256k1_ec_seckey_verify(secp256k1_context_static, bytes.data()) ==
         1;
}

}  // namespace

SecretKey::SecretKey(std::span<const std::uint8_t, size> bytes) {
  std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

SecretKey::~SecretKey() { secret::wipe(bytes_); }

std::expected<SecretKey, KeyError> SecretKey::from_slice(
    std::span<const std::uint8_t> bytes) {
  if (bytes.size() != size) {
    return std::unexpected(KeyError::invalid_length(bytes.size()));
  }
  const std::span<const std::uint8_t, size> fixed(bytes.data(), size);
  if (!is_valid_scalar(fixed)) {
    return std::unexpected(KeyError::secret_out_of_range());
  }
  return SecretKey(fixed);
}

std::expected<SecretKey, KeyError> SecretKey::parse(std::string_view text) {
  // 64 characters that are not hex fall through to bech32, so the error reported is then the
  // bech32 one.
  if (text.size() == 2 * size) {
    secret::SecretBytes bytes(size);
    if (secret::decode_hex(text, bytes.span())) {
      return from_slice(bytes.span());
    }
  }
  auto decoded = decode_bech32(text);
  if (!decoded) {
    return std::unexpected(KeyError::malformed(nsec_prefix, decoded.error()));
  }
  if (decoded->prefix != nsec_prefix) {
    return std::unexpected(KeyError::wrong_prefix(nsec_prefix));
  }
  return from_slice(decoded->data.span());
}

std::expected<SecretKey, secret::RandomUnavailable> SecretKey::generate() {
  std::array<std::uint8_t, size> candidate{};
  // A random draw is refused only with negligible probability; draw again.
  do {
    if (auto filled = secret::fill_secure_random(candidate); !filled) {
      secret::wipe(candidate);
      return std::unexpected(filled.error());
    }
  } while (!is_valid_scalar(candidate));
  SecretKey key(candidate);
  // The key has its own copy by now, and a plain array is not cleared when it goes out of scope.
  secret::wipe(candidate);
  return key;
}

secret::SecretString SecretKey::to_hex() const {
  secret::SecretBytes text(2 * size);
  secret::write_hex(bytes_, text.span());
  return secret::SecretString::from_bytes(std::move(text));
}

secret::SecretString SecretKey::to_nsec() const {
  std::string text = encode_bech32(nsec_prefix, bytes_);
  secret::SecretString secret = secret::SecretString::copy_of(text);
  // The encoder returns an ordinary string, which would leave the key readable in freed memory.
  secret::wipe(text);
  return secret;
}

}  // namespace fenwold::platform::nostr
