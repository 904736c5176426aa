#pragma once

#include <cstdint>
#include <string_view>

namespace fenwold_secret_vault::backend {

// Where account secrets may be kept. The text forms are the snake_case
// words "host_vault", "encrypted_file", "external_command" and "memory".
enum class FenwoldSecretBackendKind : std::uint8_t {
  host_vault,
  encrypted_file,
  external_command,
  memory,
};

std::string_view to_text(FenwoldSecretBackendKind kind);

// A property a host vault may be required to have. Text forms:
// "device_local_only", "user_presence", "hardware_backed".
enum class FenwoldHostVaultCapability : std::uint8_t {
  device_local_only,
  user_presence,
  hardware_backed,
};

std::string_view to_text(FenwoldHostVaultCapability capability);

// Only `required` demands hardware-backed storage.
enum class FenwoldHostVaultHardwareBacking : std::uint8_t {
  not_required,
  required,
};

// What a host-vault choice requires of the host vault; the default
// requires nothing.
struct FenwoldHostVaultPolicy {
  bool device_local_only = false;  // the secret must stay on this device
  bool user_presence = false;      // reading it must need the user
  FenwoldHostVaultHardwareBacking hardware_backing =
      FenwoldHostVaultHardwareBacking::not_required;

  friend bool operator==(const FenwoldHostVaultPolicy&,
                         const FenwoldHostVaultPolicy&) = default;
};

// One backend choice: a kind, and for host_vault its policy.
class FenwoldSecretBackend {
 public:
  static FenwoldSecretBackend host_vault(FenwoldHostVaultPolicy policy = {}) {
    return FenwoldSecretBackend(FenwoldSecretBackendKind::host_vault, policy);
  }
  static FenwoldSecretBackend encrypted_file() {
    return FenwoldSecretBackend(FenwoldSecretBackendKind::encrypted_file, {});
  }
  static FenwoldSecretBackend external_command() {
    return FenwoldSecretBackend(FenwoldSecretBackendKind::external_command, {});
  }
  static FenwoldSecretBackend memory() {
    return FenwoldSecretBackend(FenwoldSecretBackendKind::memory, {});
  }

  FenwoldSecretBackendKind kind() const { return kind_; }
  // The host-vault policy; the default policy for the other kinds.
  const FenwoldHostVaultPolicy& host_vault_policy() const { return policy_; }

  friend bool operator==(const FenwoldSecretBackend&,
                         const FenwoldSecretBackend&) = default;

 private:
  FenwoldSecretBackend(FenwoldSecretBackendKind kind,
                       FenwoldHostVaultPolicy policy)
      : kind_(kind), policy_(policy) {}

  FenwoldSecretBackendKind kind_;
  FenwoldHostVaultPolicy policy_;
};

}  // namespace fenwold_secret_vault::backend
