/*
 * Seals and opens byte strings with libsodium's XChaCha20-Poly1305. The tag sits at the end of the
 * ciphertext, and the associated data is authenticated but not stored, so open() needs the same
 * key, nonce and associated data that seal() was given. Failures carry no reason.
 */
#include "fenwold_protected_store/xchacha20_poly1305.hpp"

#include <sodium.h>

namespace fenwold_protected_store::xchacha20_poly1305 {

// libsodium takes key and nonce as bare pointers and reads these fixed lengths, so a smaller
// constant here would make it read past the caller's bytes.
static_assert(key_size == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(nonce_size == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(tag_size == crypto_aead_xchacha20poly1305_ietf_ABYTES);

namespace {

// libsodium picks its implementations once; it is safe to call again.
bool sodium_ready() { return sodium_init() >= 0; }

}  // namespace

std::expected<std::vector<std::uint8_t>, Failure> seal(
    Key key, Nonce nonce, std::span<const std::uint8_t> associated_data,
    std::span<const std::uint8_t> plaintext) {
  if (!sodium_ready() ||
      plaintext.size() > crypto_aead_xchacha20poly1305_ietf_MESSAGEBYTES_MAX) {
    return std::unexpected(Failure{});
  }
  // Ten bytes of plaintext become 26; an empty plaintext becomes the 16-byte tag alone.
  std::vector<std::uint8_t> ciphertext(plaintext.size() + tag_size);
  unsigned long long written = 0;
  if (crypto_aead_xchacha20poly1305_ietf_encrypt(
          ciphertext.data(), &written, plaintext.data(), plaintext.size(),
          associated_data.data(), associated_data.size(), nullptr,
          nonce.data(), key.data()) != 0) {
    return std::unexpected(Failure{});
  }
  ciphertext.resize(written);
  return ciphertext;
}

std::expected<fenwold::platform::secret::SecretBytes, Failure> open(
    Key key, Nonce nonce, std::span<const std::uint8_t> associated_data,
    std::span<const std::uint8_t> ciphertext) {
  // Without the length check, 15 - 16 in the unsigned subtraction below would wrap round to a huge
  // size.
  if (!sodium_ready() || ciphertext.size() < tag_size) {
    return std::unexpected(Failure{});
  }
  fenwold::platform::secret::SecretBytes plaintext(ciphertext.size() - tag_size);
  unsigned long long written = 0;
  // A nonzero result means the tag did not match; the buffer is then dropped and its contents are
  // not returned.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          plaintext.data(), &written, nullptr, ciphertext.data(),
          ciphertext.size(), associated_data.data(), associated_data.size(),
          nonce.data(), key.data()) != 0) {
    return std::unexpected(Failure{});
  }
  return plaintext;
}

}  // namespace fenwold_protected_store::xchacha20_poly1305
