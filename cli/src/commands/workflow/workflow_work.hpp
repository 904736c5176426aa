#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/value_sets.hpp"
#include "commands/workflow/workflow_views.hpp"
#include "error/runtime_error.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

// The readiness summaries of `setup` and `status`, built from the account
// resolution, the local replica, the relay list and the farm check.
namespace fenwold::commands::workflow {

inline constexpr std::string_view workflow_source = "workflow summary · local first";
inline constexpr std::string_view relay_command =
    "fenwold relay list --relay wss://relay.example.com";

// The seller's farm: its state and the command that moves it on, if any.
struct FarmReadiness {
  FarmReadinessState state;
  std::optional<std::string> next;
};

// The farm check without a scope, read as readiness.
std::expected<FarmReadiness, error::RuntimeError> inspect_farm(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment);

// Appends `command` unless it is absent or already listed.
void push_next(std::vector<std::string>& next, const std::optional<std::string>& command);

// Files the farm's item under ready or needs attention; a draft also
// suggests publishing it.
void apply_farm_attention(std::vector<std::string>& ready,
                          std::vector<std::string>& needs_attention, std::vector<std::string>& next,
                          FarmReadinessState farm_state);

// The account commands for an invocation without an account, then the
// role's setup command when there is a role.
std::expected<void, error::RuntimeError> push_unresolved_account_actions(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    std::vector<std::string>& next, std::optional<cli::SetupRole> role);

// `setup <ROLE>`: creates the local replica when missing, then the summary. Never creates accounts
// or farm drafts.
std::expected<SetupView, error::RuntimeError> setup(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    cli::SetupRole role);

// `status`: the summary; writes nothing.
std::expected<StatusView, error::RuntimeError> status(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment);

}  // namespace fenwold::commands::workflow
