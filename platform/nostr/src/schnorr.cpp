#include "fenwold/platform/nostr/schnorr.hpp"

#include <secp256k1.h>
#include <secp256k1_extrakeys.h>
#include <secp256k1_schnorrsig.h>

#include "fenwold/platform/secret/secret_bytes.hpp"
#include "secp256k1_context.hpp"

namespace fenwold::platform::nostr {

Signature sign_schnorr(const Keys& keys,
                       std::span<const std::uint8_t, 32> message,
                       std::span<const std::uint8_t, 32> aux_random) {
  const secp256k1_context* context = secret_key_context();
  secp256k1_keypair keypair;
  // Every SecretKey is a valid scalar, so neither call can fail.
  [[maybe_unused]] const int created = secp256k1_keypair_create(
      context, &keypair, keys.secret_key().bytes().data());
  std::array<std::uint8_t, Signature::size> signature{};
  [[maybe_unused]] const int signed_ok = secp256k1_schnorrsig_sign32(
      context, signature.data(), message.data(), &keypair, aux_random.data());
  secret::wipe(std::span(keypair.data));
  return Signature(signature);
}

bool verify_schnorr(const PublicKey& public_key,
                    std::span<const std::uint8_t> message,
                    const Signature& signature) {
  secp256k1_xonly_pubkey x_only;
  if (secp256k1_xonly_pubkey_parse(secp256k1_context_static, &x_only,
                                   public_key.bytes().data()) != 1) {
    return false;
  }
  return secp256k1_schnorrsig_verify(secp256k1_context_static,
                                     signature.bytes().data(), message.data(),
                                     message.size(), &x_only) == 1;
}

}  // namespace fenwold::platform::nostr
