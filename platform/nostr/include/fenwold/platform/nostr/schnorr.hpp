#pragma once

#include <cstdint>
#include <span>

#include "fenwold/platform/nostr/keys.hpp"
#include "fenwold/platform/nostr/public_key.hpp"
#include "fenwold/platform/nostr/signature.hpp"

namespace fenwold::platform::nostr {

// The BIP-340 signature of a 32-byte message under `keys`, with
// `aux_random` as the auxiliary randomness.
Signature sign_schnorr(const Keys& keys,
                       std::span<const std::uint8_t, 32> message,
                       std::span<const std::uint8_t, 32> aux_random);

// True when `signature` is a valid BIP-340 signature of `message` (of any
// length) by `public_key`; false also for a key that is not on the curve.
bool verify_schnorr(const PublicKey& public_key,
                    std::span<const std::uint8_t> message,
                    const Signature& signature);

}  // namespace fenwold::platform::nostr
