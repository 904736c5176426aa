/*
 * Pairs a secret key with the public key derived from it, so the two always match once a Keys
 * object is built. Generation draws a fresh secret and passes on a failure of the random source.
 */
#include "fenwold/platform/nostr/keys.hpp"

#include <array>
#include <cstdint>
#include <utility>

#include <secp256k1_extrakeys.h>

#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/secret/secret_bytes.hpp"
#include "secp256k1_context.hpp"

namespace fenwold::platform::nostr {
namespace {

// libsecp256k1 accepts every SecretKey, so the derivation cannot fail.
PublicKey derive_public_key(const SecretKey& secret_key) {
  const secp256k1_context* context = secret_key_context();
  secp256k1_keypair keypair;
  [[maybe_unused]] const int created =
      secp256k1_keypair_create(context, &keypair, secret_key.bytes().data());
  secp256k1_xonly_pubkey x_only;
  // The null argument discards the parity of y, since an x-only key keeps just the x coordinate.
  [[maybe_unused]] const int converted =
      secp256k1_keypair_xonly_pub(context, &x_only, nullptr, &keypair);
  std::array<std::uint8_t, PublicKey::size> serialized{};
  secp256k1_xonly_pubkey_serialize(context, serialized.data(), &x_only);
  // The keypair structure holds a copy of the secret, so it is wiped before the stack frame is
  // released.
  secret::wipe(std::span(keypair.data));
  return *PublicKey::from_slice(serialized);
}

}  // namespace

// Derivation reads the member, not the parameter that was just moved from, so secret_key_ must be
// declared before public_key_.
Keys::Keys(SecretKey secret_key)
    : secret_key_(std::move(secret_key)),
      public_key_(derive_public_key(secret_key_)) {}

std::expected<Keys, secret::RandomUnavailable> Keys::generate() {
  auto secret_key = SecretKey::generate();
  FENWOLD_TRY(secret_key);
  return Keys(std::move(*secret_key));
}

}  // namespace fenwold::platform::nostr
