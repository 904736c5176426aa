#pragma once

#include <expected>

#include "fenwold/platform/nostr/public_key.hpp"
#include "fenwold/platform/nostr/secret_key.hpp"
#include "fenwold/platform/secret/secure_random.hpp"

namespace fenwold::platform::nostr {

// A secret key with the x-only public key libsecp256k1 derives from it; the
// public key is never set apart from its secret key.
class Keys {
 public:
  explicit Keys(SecretKey secret_key);

  // A key pair drawn from the secure random source.
  static std::expected<Keys, secret::RandomUnavailable> generate();

  const SecretKey& secret_key() const { return secret_key_; }
  const PublicKey& public_key() const { return public_key_; }

 private:
  SecretKey secret_key_;
  PublicKey public_key_;
};

}  // namespace fenwold::platform::nostr
