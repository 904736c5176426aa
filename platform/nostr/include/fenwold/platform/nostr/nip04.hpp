#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "fenwold/platform/nostr/public_key.hpp"
#include "fenwold/platform/nostr/secret_key.hpp"

namespace fenwold::platform::nostr {

// Why a NIP-04 payload could not be made or opened.
class Nip04Error {
 public:
  enum class Kind {
    InvalidPublicKey,  // "public key is not a point of secp256k1"
    MalformedPayload,  // "payload is not `<base64>?iv=<base64>`"
    InvalidIv,         // "initialisation vector is not 16 bytes"
    DecryptionFailed,  // "wrong key or corrupted ciphertext"
    NotUtf8,           // "decrypted text is not valid UTF-8"
    RandomUnavailable, // "secure random source is unavailable"
    CipherFailed,      // "AES-256-CBC is unavailable", then ": " and the cause if known
  };

  explicit Nip04Error(Kind kind, std::string cause = {})
      : kind_(kind), cause_(std::move(cause)) {}

  Kind kind() const { return kind_; }
  std::string message() const;

  friend bool operator==(const Nip04Error&, const Nip04Error&) = default;

 private:
  Kind kind_;
  std::string cause_;  // why, when something below failed: "could not load libcrypto.so.3: …"
};

// Encrypts `plaintext` for `recipient`: AES-256-CBC under the x coordinate
// of the ECDH point of `sender_secret` and `recipient`, a fresh random
// initialisation vector, written "<base64 ciphertext>?iv=<base64 iv>".
std::expected<std::string, Nip04Error> nip04_encrypt(
    const SecretKey& sender_secret, const PublicKey& recipient,
    std::string_view plaintext);

// Opens a payload that `sender` wrote for the holder of `recipient_secret`;
// the text must be valid UTF-8.
std::expected<std::string, Nip04Error> nip04_decrypt(
    const SecretKey& recipient_secret, const PublicKey& sender,
    std::string_view payload);

}  // namespace fenwold::platform::nostr
