/*
 * Runs a fixed chain of checks over the binding, the path settings and the relay list, and returns
 * at the first that fails, with its enum value and a message. The binding's own fields come first,
 * then the paths, then the relay lookup, so a configuration with several problems reports just the
 * earliest one. When the whole chain passes, the caller gets the canonical relay URL that the last
 * two steps worked out and found in the configuration.
 */
#include "services/workflow/workflow_binding_checks.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "services/workflow/canonical_local_endpoints.hpp"

namespace fenwold::services::workflow {
namespace {

using Check = WorkflowBindingCheck;

constexpr std::string_view worker = "ulvo";
constexpr std::string_view required_target = "workflow-default";

// Returns a bare unexpected, which converts to the result type of the check, so each test below
// can return it directly.
std::unexpected<WorkflowBindingFailure> failed(Check check, std::string message) {
  return std::unexpected(WorkflowBindingFailure{check, std::move(message)});
}

}  // namespace

std::expected<std::string, WorkflowBindingFailure> check_workflow_binding(
    const config::RuntimeConfig& config, const config::CapabilityBindingConfig& binding,
    const CanonicalRelayRule& relay_rule) {
  if (binding.provider_runtime_id != worker) {
    return failed(Check::provider,
                  fmt::format("workflow.trade binding must use provider `{}`, got `{}`", worker,
                              binding.provider_runtime_id));
  }
  if (binding.target_kind != config::CapabilityTargetKind::ManagedInstance) {
    return failed(Check::target_kind,
                  fmt::format("workflow.trade binding must use target_kind `managed_instance`, "
                              "got `{}`",
                              config::to_text(binding.target_kind)));
  }
  if (binding.target != required_target) {
    return failed(Check::target, fmt::format("workflow.trade binding must target `{}`, got `{}`",
                                             required_target, binding.target));
  }
  if (config.paths.profile != "repo_local") {
    return failed(Check::path_profile,
                  "workflow.trade progression requires FENWOLD_CLI_PATHS_PROFILE=repo_local");
  }
  // The profile name alone does not say that a root was found, so the optional is tested on its
  // own.
  if (!config.paths.repo_local_root) {
    return failed(Check::repo_local_root,
                  "workflow.trade progression requires a repo-local cli root");
  }
  // The caller's wording for an empty relay list goes in here, and an error that comes back is
  // passed on as the failure message unchanged.
  auto canonical = canonical_local_relay_url(relay_rule.empty_list_message);
  if (!canonical) {
    return failed(Check::canonical_relay, std::move(canonical).error());
  }
  // The caller's `matches` decides what counts as the same relay, so callers may compare URLs
  // differently. With no configured relays any_of gives false, and the check ends in relay_listed.
  const bool listed = std::ranges::any_of(config.relay.urls, [&](const std::string& url) {
    return relay_rule.matches(url, *canonical);
  });
  if (!listed) {
    return failed(Check::relay_listed,
                  fmt::format("workflow.trade progression requires canonical localhost relay `{}`",
                              *canonical));
  }
  return std::move(*canonical);
}

}  // namespace fenwold::services::workflow
