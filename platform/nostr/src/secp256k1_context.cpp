#include "secp256k1_context.hpp"

#include <array>
#include <cstdint>

#include "fenwold/platform/secret/secret_bytes.hpp"
#include "fenwold/platform/secret/secure_random.hpp"

namespace fenwold::platform::nostr {

const secp256k1_context* secret_key_context() {
  static secp256k1_context* const context = [] {
    secp256k1_context* created =
        secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    std::array<std::uint8_t, 32> seed{};
    // Randomisation only blinds the computation; without a seed the results
    // are the same, so a failing random source leaves the context as it is.
    if (secret::fill_secure_random(seed)) {
      [[maybe_unused]] const int randomised =
          secp256k1_context_randomize(created, seed.data());
    }
    secret::wipe(seed);
    return created;
  }();
  return context;
}

}  // namespace fenwold::platform::nostr
