#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fenwold_runtime_manager/contract.hpp"
#include "fenwold_runtime_manager/error.hpp"
#include "fenwold_runtime_manager/instance_record.hpp"
#include "fenwold_runtime_manager/managed_states.hpp"
#include "fenwold_runtime_manager/paths.hpp"
#include "fenwold_runtime_paths/paths.hpp"
#include "fenwold_runtime_paths/selection.hpp"

namespace fenwold_runtime_manager::managed {

using error::FenwoldRuntimeManagerError;
using model::FenwoldRuntimeManagementContract;
using model::ManagedRuntimeInstanceRecord;
using model::ManagedRuntimeInstanceRegistry;
using paths::ManagedRuntimeInstancePaths;
using paths::ManagedRuntimeSharedPaths;

// The contract, the shared paths of its active mode for the caller's
// profile, and the registry as read (empty when the file is missing).
struct ManagedRuntimeContext {
  FenwoldRuntimeManagementContract contract;
  ManagedRuntimeSharedPaths shared_paths;
  ManagedRuntimeInstanceRegistry registry;
};

// Where a runtime stands in the contract's managed targets.
enum class ManagedRuntimeGroup : std::uint8_t { Active, Defined, BootstrapOnly, Unknown };

// "active_managed_target", "defined_managed_target", "bootstrap_only",
// "unknown".
std::string_view group_label(ManagedRuntimeGroup group);
// "active_managed_target", "defined_future_target",
// "bootstrap_only_direct_binding", "unknown_runtime".
std::string_view posture_label(ManagedRuntimeGroup group);

// One runtime (and instance) as the contract and the registry know it.
struct ManagedRuntimeTarget {
  std::string runtime_id;
  std::string instance_id;
  std::string instance_source;  // "command_arg", "bootstrap_default", "implicit_default"
  std::filesystem::path registry_path;
  std::optional<std::string> management_mode;
  std::optional<model::ManagementModeContract> mode_contract;
  std::optional<model::BootstrapRuntimeContract> bootstrap;
  std::optional<ManagedRuntimeInstanceRecord> instance_record;
  std::optional<ManagedRuntimeInstancePaths> instance_paths;  // active targets only
  ManagedRuntimeGroup group = ManagedRuntimeGroup::Unknown;
};

// The first mode, in ascending name order, whose state is exactly "active"
// and which lists the profile. None: ModeProfileUnsupported naming
// "active" and the profile.
std::expected<std::string, FenwoldRuntimeManagerError> active_management_mode_for_profile(
    const FenwoldRuntimeManagementContract& contract,
    fenwold_runtime_paths::FenwoldPathProfile profile);

// The active mode, its shared paths and the registry at its registry path.
std::expected<ManagedRuntimeContext, FenwoldRuntimeManagerError> load_management_context(
    FenwoldRuntimeManagementContract contract,
    const fenwold_runtime_paths::FenwoldPathResolver& resolver,
    fenwold_runtime_paths::FenwoldPathProfile profile,
    const fenwold_runtime_paths::FenwoldPathOverrides& overrides);

// load_management_context with the selection's profile and the overrides
// it gives; a repo_local selection without its root fails with
// PathSelection.
std::expected<ManagedRuntimeContext, FenwoldRuntimeManagerError>
load_management_context_with_selection(
    FenwoldRuntimeManagementContract contract,
    const fenwold_runtime_paths::FenwoldPathResolver& resolver,
    const fenwold_runtime_paths::FenwoldRuntimePathSelection& selection);

// The first of the contract's active, defined and bootstrap-only lists
// that holds `runtime_id` exactly.
ManagedRuntimeGroup runtime_group(const FenwoldRuntimeManagementContract& contract,
                                  std::string_view runtime_id);

// The target of a runtime command. The instance is the caller's, else the
// bootstrap entry's default, else "default". Fails only for an id that is
// not one normal path component (IdNotPathComponent), before any path is
// formed from it.
std::expected<ManagedRuntimeTarget, FenwoldRuntimeManagerError> resolve_runtime_target(
    const ManagedRuntimeContext& context, std::string_view runtime_id,
    std::optional<std::string_view> instance_id);

struct HealthInference {
  ManagedRuntimeHealthState state;
  std::string source;  // what told: "registry_absent", "process_probe", ...
};

// The target's health from its record, pid file and the liveness probe;
// never fails (an unreadable pid file holds no pid).
HealthInference infer_health_state(const ManagedRuntimeTarget& target);

}  // namespace fenwold_runtime_manager::managed
