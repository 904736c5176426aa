#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "config/runtime_config.hpp"

// The checks that a configured "workflow.trade" binding must pass before
// the worker can follow orders on canonical localhost. The workflow
// provider and the order verifier both make them, in this order; each maps
// the failed check to its own state.
namespace fenwold::services::workflow {

enum class WorkflowBindingCheck {
  provider,         // the binding names the worker "ulvo"
  target_kind,      // ... as a managed instance
  target,           // ... "workflow-default"
  path_profile,     // the command-line paths are repo_local
  repo_local_root,  // ... with a repo-local root
  canonical_relay,  // the local SDK environment names a relay
  relay_listed,     // the configured relays include it
};

struct WorkflowBindingFailure {
  WorkflowBindingCheck check;
  std::string message;
};

// How a caller looks for the canonical relay among the configured ones.
struct CanonicalRelayRule {
  std::string_view empty_list_message;  // when the local SDK names no relay
  bool (*matches)(std::string_view configured, std::string_view canonical);
};

// The canonical relay URL when every check passes, else the first failure.
// `binding` is the configuration's "workflow.trade" binding.
std::expected<std::string, WorkflowBindingFailure> check_workflow_binding(
    const config::RuntimeConfig& config, const config::CapabilityBindingConfig& binding,
    const CanonicalRelayRule& relay_rule);

}  // namespace fenwold::services::workflow
