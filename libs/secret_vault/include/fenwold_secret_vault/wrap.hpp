#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string_view>
#include <vector>

#include "fenwold/platform/secret/secret_bytes.hpp"
#include "fenwold_secret_vault/error.hpp"

namespace fenwold_secret_vault::wrap {

using error::FenwoldSecretVaultAccessError;
using fenwold::platform::secret::SecretBytes;

// A wrapping-key source: encrypts a data key for a slot, whose name is
// bound into the wrapping, and decrypts it again.
class FenwoldSecretKeyWrapping {
 public:
  virtual ~FenwoldSecretKeyWrapping() = default;

  // The wrapped form of `data_key` for `slot`.
  virtual std::expected<std::vector<std::uint8_t>,
                        FenwoldSecretVaultAccessError>
  wrap_data_key(std::string_view slot,
                std::span<const std::uint8_t> data_key) = 0;

  // The data key, in memory wiped when released; fails for a wrapped key
  // made for another slot or under another wrapping key.
  virtual std::expected<SecretBytes, FenwoldSecretVaultAccessError>
  unwrap_data_key(std::string_view slot,
                  std::span<const std::uint8_t> wrapped_key) = 0;
};

}  // namespace fenwold_secret_vault::wrap
