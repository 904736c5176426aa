#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace fenwold::platform::nostr {

using Sha256Digest = std::array<std::uint8_t, 32>;

// One way of computing the digest; every way gives the same digest.
struct Sha256Implementation {
  std::string_view name;
  Sha256Digest (*digest)(std::string_view bytes);
};

// The ways this processor can run, fastest first: its SHA instructions,
// vector registers with BMI, libsodium. Every event received is hashed to
// check its id, so the hash is worth its processor's best.
std::span<const Sha256Implementation> sha256_implementations();

// The SHA-256 digest of `bytes`, by the first of `sha256_implementations`.
Sha256Digest sha256(std::string_view bytes);

}  // namespace fenwold::platform::nostr
