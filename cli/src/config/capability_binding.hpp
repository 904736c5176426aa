#pragma once

#include <optional>
#include <string>

namespace fenwold::config {

// What a binding points at.
enum class CapabilityTargetKind { ManagedInstance, ExplicitEndpoint };

// The configuration file a binding came from.
enum class CapabilityBindingSource { UserConfig, WorkspaceConfig };

// "managed_instance", "explicit_endpoint".
std::string to_text(CapabilityTargetKind kind);

// One validated `[[capability_binding]]` entry: which instance or endpoint
// provides a capability.
struct CapabilityBindingConfig {
  std::string capability_id;
  std::string provider_runtime_id;
  std::string binding_model;
  CapabilityTargetKind target_kind = CapabilityTargetKind::ManagedInstance;
  std::string target;                               // trimmed, never empty
  std::optional<std::string> managed_account_ref{};  // only on signer.remote_nip46
  std::optional<std::string> signer_session_ref{};   // only on signer.remote_nip46
  CapabilityBindingSource source = CapabilityBindingSource::UserConfig;

  friend bool operator==(const CapabilityBindingConfig&, const CapabilityBindingConfig&) = default;
};

}  // namespace fenwold::config
