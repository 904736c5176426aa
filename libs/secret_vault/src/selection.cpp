/*
 * Decides which backend to use from a configured choice and what the host offers. `resolve` first
 * asks `supports` about the primary, and only when that fails does it weigh the fallback, which
 * must pass `supports` as well. `supports` tests the kind's own flag and then, for a host vault,
 * walks a table of capability checks. The order of the tests decides which error the caller sees.
 */
#include "fenwold_secret_vault/selection.hpp"

#include <array>
#include <utility>

namespace fenwold_secret_vault::selection {
namespace {

using backend::FenwoldHostVaultCapability;
using backend::FenwoldHostVaultHardwareBacking;
using backend::FenwoldHostVaultPolicy;
using backend::FenwoldSecretBackendKind;
using Error = FenwoldSecretVaultError;

// Ties a capability to the test of whether a policy requires it and to the flag that says the host
// offers it. The requirement is a function because hardware backing is an enum and not a `bool`.
struct CapabilityCheck {
  FenwoldHostVaultCapability capability;
  bool (*required)(const FenwoldHostVaultPolicy&);
  bool FenwoldSecretBackendAvailability::*offered;
};

// In the order the requirements are reported.
constexpr std::array<CapabilityCheck, 3> capability_checks{{
    {FenwoldHostVaultCapability::device_local_only,
     [](const FenwoldHostVaultPolicy& p) { return p.device_local_only; },
     &FenwoldSecretBackendAvailability::host_vault_device_local_only},
    {FenwoldHostVaultCapability::user_presence,
     [](const FenwoldHostVaultPolicy& p) { return p.user_presence; },
     &FenwoldSecretBackendAvailability::host_vault_user_presence},
    {FenwoldHostVaultCapability::hardware_backed,
     [](const FenwoldHostVaultPolicy& p) {
       return p.hardware_backing == FenwoldHostVaultHardwareBacking::required;
     },
     &FenwoldSecretBackendAvailability::host_vault_hardware_backed},
}};

// Returns a pointer to member, which the caller applies to its own availability object.
bool FenwoldSecretBackendAvailability::*flag_of(FenwoldSecretBackendKind kind) {
  switch (kind) {
    case FenwoldSecretBackendKind::host_vault:
      return &FenwoldSecretBackendAvailability::host_vault;
    case FenwoldSecretBackendKind::encrypted_file:
      return &FenwoldSecretBackendAvailability::encrypted_file;
    case FenwoldSecretBackendKind::external_command:
      return &FenwoldSecretBackendAvailability::external_command;
    case FenwoldSecretBackendKind::memory:
      return &FenwoldSecretBackendAvailability::memory;
  }
  // Reached only by a value outside the enumerators, which would be undefined behaviour; a new
  // kind needs its own case above.
  std::unreachable();
}

}  // namespace

std::expected<void, FenwoldSecretVaultError>
FenwoldSecretBackendAvailability::supports(
    const FenwoldSecretBackend& backend) const {
  // The store's own flag comes first, so a missing host vault is reported as unavailable even when
  // its policy also has unmet requirements.
  if (!(this->*flag_of(backend.kind()))) {
    return std::unexpected(Error(Error::Unavailable{backend.kind()}));
  }
  if (backend.kind() == FenwoldSecretBackendKind::host_vault) {
    for (const CapabilityCheck& check : capability_checks) {
      if (check.required(backend.host_vault_policy()) && !(this->*check.offered)) {
        return std::unexpected(Error(Error::HostVaultPolicy{check.capability}));
      }
    }
  }
  return {};
}

std::expected<FenwoldSecretBackendResolution, FenwoldSecretVaultError>
FenwoldSecretBackendSelection::resolve(
    const FenwoldSecretBackendAvailability& availability) const {
  const auto primary_supported = availability.supports(primary);
  if (primary_supported) {
    return FenwoldSecretBackendResolution{primary, false};
  }
  const FenwoldSecretBackendKind primary_kind = primary.kind();
  // A host vault that is there but lacks a capability is never downgraded.
  if (primary_kind == FenwoldSecretBackendKind::host_vault &&
      availability.host_vault) {
    // With the host vault's flag set, `supports` can only have failed on a capability, so its
    // error names the unmet one.
    return std::unexpected(primary_supported.error());
  }
  if (!fallback) {
    return std::unexpected(Error(Error::Unavailable{primary_kind}));
  }
  const FenwoldSecretBackendKind fallback_kind = fallback->kind();
  // Just one pair passes: host_vault to encrypted_file. A fallback of the same kind as the primary
  // is refused too.
  if (fallback_kind != FenwoldSecretBackendKind::encrypted_file ||
      primary_kind != FenwoldSecretBackendKind::host_vault) {
    return std::unexpected(Error(Error::Downgrade{primary_kind, fallback_kind}));
  }
  // The fallback's own error is replaced by one that names both kinds.
  if (!availability.supports(*fallback)) {
    return std::unexpected(
        Error(Error::FallbackUnavailable{primary_kind, fallback_kind}));
  }
  return FenwoldSecretBackendResolution{*fallback, true};
}

}  // namespace fenwold_secret_vault::selection
