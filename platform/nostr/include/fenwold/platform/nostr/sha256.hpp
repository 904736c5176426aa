#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace fenwold::platform::nostr {

// The SHA-256 digest of `bytes`: with the processor's SHA instructions where
// it has them, since every event received is hashed to check its id, and
// with libsodium otherwise.
std::array<std::uint8_t, 32> sha256(std::string_view bytes);

}  // namespace fenwold::platform::nostr
