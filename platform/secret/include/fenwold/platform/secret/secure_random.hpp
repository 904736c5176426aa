#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace fenwold::platform::secret {

// The operating system's secure random source could not be used.
class RandomUnavailable {
 public:
  // "secure random source is unavailable"
  std::string message() const;
};

// Fills `bytes` from the operating system's secure random source. An empty
// span succeeds without touching the source.
std::expected<void, RandomUnavailable> fill_secure_random(
    std::span<std::uint8_t> bytes);

}  // namespace fenwold::platform::secret
