#include "fenwold/platform/secret/secure_random.hpp"

#include <sodium.h>

namespace fenwold::platform::secret {

std::string RandomUnavailable::message() const {
  return "secure random source is unavailable";
}

std::expected<void, RandomUnavailable> fill_secure_random(
    std::span<std::uint8_t> bytes) {
  if (bytes.empty()) {
    return {};
  }
  // sodium_init opens the system source once; it is safe to call again.
  if (sodium_init() < 0) {
    return std::unexpected(RandomUnavailable{});
  }
  randombytes_buf(bytes.data(), bytes.size());
  return {};
}

}  // namespace fenwold::platform::secret
