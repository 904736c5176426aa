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
inline constexpr platform::json::EnumWords<CapabilityBindingState, 3>
    capability_binding_state_words{{
        {CapabilityBindingState::configured, "configured"},
        {CapabilityBindingState::not_configured, "not_configured"},
        {CapabilityBindingState::disabled, "disabled"},
    }};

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

// How the search service relates to the worker: the command-line bindings
// never give the worker a path to it.
enum class PembHelperState { not_implied };
inline constexpr platform::json::EnumWords<PembHelperState, 1> pemb_helper_state_words{{
    {PembHelperState::not_implied, "not_implied"},
}};

struct WorkflowProviderView {
  std::string provider_runtime_id;
  std::string binding_model;
  WorkflowProviderState state;
  std::string provenance;
  std::string source;
  std::optional<std::string> target_kind{};
  std::optional<std::string> target{};
  PembHelperState pemb_helper_state = PembHelperState::not_implied;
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
struct Codec<services::provider::CapabilityBindingState>
    : WordEnumCodec<services::provider::CapabilityBindingState,
                    services::provider::capability_binding_state_words> {};

template <>
struct Codec<services::provider::WorkflowProviderState>
    : WordEnumCodec<services::provider::WorkflowProviderState,
                    services::provider::workflow_provider_state_words> {};

template <>
struct Codec<services::provider::PembHelperState>
    : WordEnumCodec<services::provider::PembHelperState,
                    services::provider::pemb_helper_state_words> {};

}  // namespace fenwold::platform::json
