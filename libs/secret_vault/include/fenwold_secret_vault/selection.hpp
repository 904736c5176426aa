#pragma once

#include <expected>
#include <optional>

#include "fenwold_secret_vault/backend.hpp"
#include "fenwold_secret_vault/error.hpp"

namespace fenwold_secret_vault::selection {

using backend::FenwoldSecretBackend;
using error::FenwoldSecretVaultError;

// What the host offers.
struct FenwoldSecretBackendAvailability {
  bool host_vault = false;  // the OS credential store can be used
  bool host_vault_device_local_only = false;
  bool host_vault_user_presence = false;
  bool host_vault_hardware_backed = false;
  bool encrypted_file = false;
  bool external_command = false;
  bool memory = false;

  // Succeeds when the host offers `backend`: for host_vault the store and
  // every capability its policy requires (the first unmet one is reported,
  // in the order device_local_only, user_presence, hardware_backed); for
  // the other kinds their flag.
  std::expected<void, FenwoldSecretVaultError> supports(
      const FenwoldSecretBackend& backend) const;
};

// The backend chosen and whether it is the configured fallback.
struct FenwoldSecretBackendResolution {
  FenwoldSecretBackend backend;
  bool used_fallback = false;

  friend bool operator==(const FenwoldSecretBackendResolution&,
                         const FenwoldSecretBackendResolution&) = default;
};

// The configured choice: a primary backend and an optional fallback.
struct FenwoldSecretBackendSelection {
  FenwoldSecretBackend primary;
  std::optional<FenwoldSecretBackend> fallback;

  // The primary when the host offers it. The only fallback ever taken is
  // encrypted_file for a host vault that is unavailable; a host vault that
  // is there but misses a required capability is an error, and any other
  // fallback is refused as a downgrade.
  std::expected<FenwoldSecretBackendResolution, FenwoldSecretVaultError>
  resolve(const FenwoldSecretBackendAvailability& availability) const;
};

}  // namespace fenwold_secret_vault::selection
