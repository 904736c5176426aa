/*
 * Makes a subscription id of 32 hex characters from the first 16 bytes of the SHA-256 hash of 32
 * random bytes.
 */
#include "fenwold/platform/nostr/subscription_id.hpp"

#include <array>
#include <cstdint>
#include <span>

#include <sodium.h>

#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/secret/hex.hpp"

namespace fenwold::platform::nostr {

std::expected<SubscriptionId, secret::RandomUnavailable> SubscriptionId::generate() {
  std::array<std::uint8_t, 32> random{};
  // A failed fill returns here, before the zeroed array could become an id.
  FENWOLD_TRY(secret::fill_secure_random(random));
  std::array<std::uint8_t, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), random.data(), random.size());
  return SubscriptionId(secret::to_hex(std::span(digest).first<16>()));
}

}  // namespace fenwold::platform::nostr
