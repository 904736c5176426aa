#include "fenwold/platform/nostr/schnorr.hpp"

#include <secp256k1.h>
#include <secp256k1_extrakeys.h>
#include <secp256k1_schnorrsig.h>

#include <array>
#include <cstddef>
#include <optional>

#include "fenwold/platform/secret/secret_bytes.hpp"
#include "secp256k1_context.hpp"

namespace fenwold::platform::nostr {
namespace {

// Parsing an x-only key takes a square root, a tenth of a verification, and
// a relay's history holds many events by each of few authors: the keys last
// parsed are kept, per thread, oldest replaced first.
class RecentKeys {
 public:
  // The parsed form of `key`, or nothing when it is not on the curve.
  const secp256k1_xonly_pubkey* parsed(const PublicKey& key) {
    for (std::size_t slot = 0; slot < slots; ++slot) {
      if (keys_[slot] == key) {
        return &parsed_[slot];
      }
    }
    secp256k1_xonly_pubkey parsed;
    const int on_curve =
        secp256k1_xonly_pubkey_parse(secp256k1_context_static, &parsed, key.bytes().data());
    if (on_curve != 1) {
      return nullptr;
    }
    const std::size_t slot = next_;
    next_ = (next_ + 1) % slots;
    keys_[slot] = key;
    parsed_[slot] = parsed;
    return &parsed_[slot];
  }

 private:
  static constexpr std::size_t slots = 8;
  std::array<std::optional<PublicKey>, slots> keys_;
  std::array<secp256k1_xonly_pubkey, slots> parsed_;
  std::size_t next_ = 0;
};

}  // namespace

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
  thread_local RecentKeys recent_keys;
  const secp256k1_xonly_pubkey* x_only = recent_keys.parsed(public_key);
  return x_only != nullptr &&
         secp256k1_schnorrsig_verify(secp256k1_context_static, signature.bytes().data(),
                                     message.data(), message.size(), x_only) == 1;
}

}  // namespace fenwold::platform::nostr
