#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/runtime_config.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "services/pemb/pemb_status.hpp"

namespace fenwold::services::provider {

enum class CapabilityBindingState { configured, not_configured, disabled };

// "configured", "not_configured", "disabled".
std::string_view to_text(CapabilityBindingState state);

// Which provider serves one capability of the fixed table, and how.
struct CapabilityBindingInspection {
  std::string capability_id;
  std::string provider_runtime_id;
  std::string binding_model;
  std::string source;
  std::optional<std::string> target_kind{};
  std::optional<std::string> target{};
  std::optional<std::string> managed_account_ref{};
  std::optional<std::string> signer_session_ref{};
  CapabilityBindingState state = CapabilityBindingState::not_configured;
};

// The four rows in table order: remote signer, write plane, workflow,
// search service.
std::vector<CapabilityBindingInspection> inspect_capability_bindings(
    const config::RuntimeConfig& config);

// The row of `capability_id`, which must be one of the table's.
CapabilityBindingInspection inspect_binding(const config::RuntimeConfig& config,
                                            std::string_view capability_id);

struct PembProviderView {
  std::string provider_runtime_id;
  std::string binding_model;
  services::pemb::PembState state;
  std::string provenance;
  std::string source;
  std::optional<std::string> target_kind{};
  std::optional<std::string> target{};
  std::string executable;
  std::optional<std::string> reason{};
  std::optional<std::uint64_t> protocol_version{};
  std::optional<bool> deterministic_available{};
};

// Runs the search service's status exchange.
PembProviderView resolve_pemb_provider(const config::RuntimeConfig& config);

// Incompatible: the binding names another worker or target; unavailable:
// the local setup cannot run it.
enum class WorkflowProviderState { ready, not_configured, disabled, unavailable, incompatible };
inline constexpr platform::json::EnumWords<WorkflowProviderState, 5> workflow_provider_state_words{{
    {WorkflowProviderState::ready, "ready"},
    {WorkflowProviderState::not_configured, "not_configured"},
    {WorkflowProviderState::disabled, "disabled"},
    {WorkflowProviderState::unavailable, "unavailable"},
    {WorkflowProviderState::incompatible, "incompatible"},
}};
static_assert(platform::json::rows_are_distinct(workflow_provider_state_words));

struct WorkflowProviderView {
  std::string provider_runtime_id;
  std::string binding_model;
  WorkflowProviderState state;
  std::string provenance;
  std::string source;
  std::optional<std::string> target_kind{};
  std::optional<std::string> target{};
  std::string pemb_helper_state;
  std::string pemb_helper_detail;
  std::optional<std::string> reason{};

  // One line explaining the state.
  std::string detail() const;
};

// Checks the binding, the paths, the canonical local relay and daemon and
// the worker's identity file, in that order.
WorkflowProviderView resolve_workflow_provider(const config::RuntimeConfig& config);

}  // namespace fenwold::services::provider

namespace fenwold::platform::json {

template <>
struct Codec<services::provider::WorkflowProviderState>
    : WordEnumCodec<services::provider::WorkflowProviderState,
                    services::provider::workflow_provider_state_words> {};

}  // namespace fenwold::platform::json
