/*
 * Fills a buffer with secure random bytes and turns the platform's failure into an
 * EntropyUnavailable error, in which case the buffer must not be used.
 */
#include "fenwold_protected_store/random.hpp"

#include "fenwold/platform/secret/secure_random.hpp"

namespace fenwold_protected_store {

std::expected<void, error::FenwoldProtectedStoreError> fill_random_bytes(
    std::span<std::uint8_t> buffer) {
  if (!fenwold::platform::secret::fill_secure_random(buffer)) {
    return std::unexpected(error::FenwoldProtectedStoreError(
        error::FenwoldProtectedStoreError::Kind::EntropyUnavailable));
  }
  return {};
}

}  // namespace fenwold_protected_store
