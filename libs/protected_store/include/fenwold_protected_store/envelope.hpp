#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fenwold/platform/secret/secret_bytes.hpp"
#include "fenwold_protected_store/error.hpp"
#include "fenwold_protected_store/xchacha20_poly1305.hpp"
#include "fenwold_secret_vault/wrap.hpp"

namespace fenwold_protected_store {

using error::FenwoldProtectedStoreError;
using fenwold::platform::secret::SecretBytes;
using fenwold_secret_vault::wrap::FenwoldSecretKeyWrapping;

// XChaCha20-Poly1305, written "x_cha_cha20_poly1305".
enum class FenwoldProtectedStoreCipher : std::uint8_t { x_cha_cha20_poly1305 };

// The data key travels wrapped by a key source, written
// "secret_vault_wrapped".
enum class FenwoldProtectedStoreKeySource : std::uint8_t {
  secret_vault_wrapped,
};

inline constexpr std::uint8_t envelope_version = 1;
inline constexpr std::size_t data_key_size = xchacha20_poly1305::key_size;

using FenwoldProtectedStoreNonce =
    std::array<std::uint8_t, xchacha20_poly1305::nonce_size>;

struct FenwoldProtectedStoreHeader {
  std::uint8_t version = envelope_version;
  FenwoldProtectedStoreCipher cipher =
      FenwoldProtectedStoreCipher::x_cha_cha20_poly1305;
  FenwoldProtectedStoreKeySource key_source =
      FenwoldProtectedStoreKeySource::secret_vault_wrapped;
  std::string key_slot;  // the slot the secret was sealed for
  FenwoldProtectedStoreNonce nonce{};

  friend bool operator==(const FenwoldProtectedStoreHeader&,
                         const FenwoldProtectedStoreHeader&) = default;
};

// One sealed secret: the secret encrypted under a data key of its own, the
// data key wrapped by a key source, and the header and wrapped key bound to
// the ciphertext as associated data.
struct FenwoldProtectedStoreEnvelope {
  FenwoldProtectedStoreHeader header;
  std::vector<std::uint8_t> wrapped_key;
  std::vector<std::uint8_t> ciphertext;  // the encrypted secret, tag appended

  // Seals `plaintext` for `slot` under the caller's fresh `data_key` (32
  // bytes) and `nonce`, wrapping the data key with `key_source`. The
  // caller's data-key buffer is wiped before returning, on every path.
  // Failures: InvalidKeyLength, KeyWrap (the key source's text is dropped),
  // EnvelopeEncoding, Encryption.
  static std::expected<FenwoldProtectedStoreEnvelope, FenwoldProtectedStoreError>
  seal_with_generated_material(FenwoldSecretKeyWrapping& key_source,
                               std::string_view slot,
                               std::span<const std::uint8_t> plaintext,
                               std::span<std::uint8_t> data_key,
                               const FenwoldProtectedStoreNonce& nonce);

  // The plaintext: the data key unwrapped by `key_source` for the header's
  // slot, then the ciphertext opened. Failures: UnsupportedVersion,
  // KeyUnwrap (whatever the key source's text), InvalidKeyLength,
  // EnvelopeEncoding, Decryption.
  std::expected<SecretBytes, FenwoldProtectedStoreError> open(
      FenwoldSecretKeyWrapping& key_source) const;

  // Compact JSON without any white space: {"header":{"version":..,
  // "cipher":..,"key_source":..,"key_slot":..,"nonce":[..]},
  // "wrapped_key":[..],"ciphertext":[..]}, bytes as decimal numbers.
  // EnvelopeEncoding when the slot is not UTF-8.
  std::expected<std::string, FenwoldProtectedStoreError> encode_json() const;

  // Reads one envelope: objects (every field required, a repeated key
  // refused, unknown keys skipped) or arrays of the fields in order; the
  // enumerations as their name or {"name": null}; the nonce exactly 24
  // numbers 0-255. Any such failure is EnvelopeDecoding; then a version
  // other than 1 is UnsupportedVersion.
  static std::expected<FenwoldProtectedStoreEnvelope, FenwoldProtectedStoreError>
  decode_json(std::string_view bytes);

  friend bool operator==(const FenwoldProtectedStoreEnvelope&,
                         const FenwoldProtectedStoreEnvelope&) = default;
};

// The associated data of the secret's encryption: the compact JSON object
// {"version","cipher","key_source","key_slot","nonce" from the header,
// "wrapped_key"}, written as encode_json writes. EnvelopeEncoding when the
// slot is not UTF-8.
std::expected<std::string, FenwoldProtectedStoreError> envelope_aad(
    const FenwoldProtectedStoreHeader& header,
    std::span<const std::uint8_t> wrapped_key);

}  // namespace fenwold_protected_store
