/*
 * Answers what is known about a managed runtime from the contract, the resolved paths and the
 * registry. load_management_context joins these three into one context, resolve_runtime_target
 * uses it to describe one runtime instance, and infer_health_state judges that description. Absent
 * contract or registry entries leave optional members of the target empty instead of failing, and
 * the health rules depend on which of them are set.
 */
#include "fenwold_runtime_manager/managed.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "fenwold/platform/fs/status.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold_runtime_manager/process_control.hpp"
#include "fenwold_runtime_manager/registry.hpp"

namespace fenwold_runtime_manager::managed {

namespace {

using Kind = FenwoldRuntimeManagerError::Kind;

// Both label tables are indexed by the numeric value of ManagedRuntimeGroup, so their order must
// follow the enum: Active, Defined, BootstrapOnly, Unknown.
constexpr std::array<std::string_view, 4> group_labels{
    "active_managed_target", "defined_managed_target", "bootstrap_only", "unknown"};
constexpr std::array<std::string_view, 4> posture_labels{
    "active_managed_target", "defined_future_target", "bootstrap_only_direct_binding",
    "unknown_runtime"};

constexpr std::string_view implicit_instance = "default";

bool contains(const std::vector<std::string>& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

std::string_view group_label(ManagedRuntimeGroup group) {
  return group_labels[static_cast<std::size_t>(group)];
}

std::string_view posture_label(ManagedRuntimeGroup group) {
  return posture_labels[static_cast<std::size_t>(group)];
}

std::expected<std::string, FenwoldRuntimeManagerError> active_management_mode_for_profile(
    const FenwoldRuntimeManagementContract& contract,
    fenwold_runtime_paths::FenwoldPathProfile profile) {
  const std::string_view profile_text = fenwold_runtime_paths::to_text(profile);
  for (const auto& [name, mode] : contract.mode) {
    // The first match in the map's iteration order wins if several active modes support the
    // profile.
    if (mode.contract_state == "active" && contains(mode.supported_profiles, profile_text)) {
      return name;
    }
  }
  // No single mode is at fault here, so the word "active" takes the place of a mode name in the
  // message.
  return std::unexpected(FenwoldRuntimeManagerError(Kind::ModeProfileUnsupported,
                                                    {"active", std::string(profile_text)}));
}

std::expected<ManagedRuntimeContext, FenwoldRuntimeManagerError> load_management_context(
    FenwoldRuntimeManagementContract contract,
    const fenwold_runtime_paths::FenwoldPathResolver& resolver,
    fenwold_runtime_paths::FenwoldPathProfile profile,
    const fenwold_runtime_paths::FenwoldPathOverrides& overrides) {
  // Each step needs the one before: the mode selects the shared paths, and these hold the
  // registry's location. The contract is moved into the result only at the end because the first
  // two steps still read it.
  auto mode = active_management_mode_for_profile(contract, profile);
  FENWOLD_TRY(mode);
  auto shared = paths::resolve_shared_paths(contract, resolver, profile, overrides, *mode);
  FENWOLD_TRY(shared);
  auto registry = registry::load_registry(shared->instance_registry_path);
  FENWOLD_TRY(registry);
  return ManagedRuntimeContext{std::move(contract), std::move(*shared), std::move(*registry)};
}

std::expected<ManagedRuntimeContext, FenwoldRuntimeManagerError>
load_management_context_with_selection(
    FenwoldRuntimeManagementContract contract,
    const fenwold_runtime_paths::FenwoldPathResolver& resolver,
    const fenwold_runtime_paths::FenwoldRuntimePathSelection& selection) {
  auto overrides = selection.caller_overrides();
  if (!overrides) {
    return std::unexpected(
        FenwoldRuntimeManagerError(Kind::PathSelection, {overrides.error().message()}));
  }
  return load_management_context(std::move(contract), resolver, selection.profile, *overrides);
}

ManagedRuntimeGroup runtime_group(const FenwoldRuntimeManagementContract& contract,
                                  std::string_view runtime_id) {
  const auto& targets = contract.managed_runtime_targets;
  // The order of the tests sets the precedence: an id listed under both active and bootstrap_only
  // is Active.
  if (contains(targets.active, runtime_id)) {
    return ManagedRuntimeGroup::Active;
  }
  if (contains(targets.defined, runtime_id)) {
    return ManagedRuntimeGroup::Defined;
  }
  if (contains(targets.bootstrap_only, runtime_id)) {
    return ManagedRuntimeGroup::BootstrapOnly;
  }
  return ManagedRuntimeGroup::Unknown;
}

std::expected<ManagedRuntimeTarget, FenwoldRuntimeManagerError> resolve_runtime_target(
    const ManagedRuntimeContext& context, std::string_view runtime_id,
    std::optional<std::string_view> instance_id) {
  ManagedRuntimeTarget target;
  target.runtime_id = std::string(runtime_id);
  target.group = runtime_group(context.contract, runtime_id);
  if (const auto entry = context.contract.bootstrap.find(target.runtime_id);
      entry != context.contract.bootstrap.end()) {
    target.bootstrap = entry->second;
  }
  // The caller's id comes first, then the bootstrap entry's default, then "default";
  // instance_source records which one was used. An empty id that is passed in counts as given and
  // goes to validation, not to the defaults.
  if (instance_id) {
    FENWOLD_TRY(paths::validate_id_component("instance", *instance_id));
    target.instance_id = std::string(*instance_id);
    target.instance_source = "command_arg";
  } else if (target.bootstrap) {
    target.instance_id = target.bootstrap->default_instance_id;
    target.instance_source = "bootstrap_default";
  } else {
    target.instance_id = std::string(implicit_instance);
    target.instance_source = "implicit_default";
  }
  if (target.bootstrap) {
    target.management_mode = target.bootstrap->management_mode;
    // A mode that the contract does not define is no error here. The target then has a
    // management_mode but no mode_contract.
    if (const auto mode = context.contract.mode.find(*target.management_mode);
        mode != context.contract.mode.end()) {
      target.mode_contract = mode->second;
    }
  }
  const auto& instances = context.registry.instances;
  // Matches on both ids, as one runtime may have several instances. It must therefore follow the
  // choice of instance_id above.
  if (const auto record = std::find_if(instances.begin(), instances.end(),
                                       [&](const auto& candidate) {
                                         return candidate.runtime_id == target.runtime_id &&
                                                candidate.instance_id == target.instance_id;
                                       });
      record != instances.end()) {
    target.instance_record = *record;
  }
  // Other groups get no instance_paths. infer_health_state relies on this to choose between
  // probing the process and looking for a PID file.
  if (target.group == ManagedRuntimeGroup::Active) {
    auto instance_paths =
        paths::resolve_instance_paths(context.shared_paths, target.runtime_id, target.instance_id);
    FENWOLD_TRY(instance_paths);
    target.instance_paths = std::move(*instance_paths);
  }
  target.registry_path = context.shared_paths.instance_registry_path;
  return target;
}

// The second value of each result names the evidence behind the state. The order of the tests
// matters: a Failed record is reported as failed even if a process is alive, while a NotInstalled
// record with a live process is reported as running.
HealthInference infer_health_state(const ManagedRuntimeTarget& target) {
  const auto& record = target.instance_record;
  if (!record) {
    return {ManagedRuntimeHealthState::not_installed, "registry_absent"};
  }
  if (record->install_state == model::ManagedRuntimeInstallState::Failed) {
    return {ManagedRuntimeHealthState::failed, "registry_install_state"};
  }
  // Without instance_paths there is no process probe, so the mere presence of runtime.pid counts
  // as running.
  if (!target.instance_paths &&
      fenwold::platform::fs::is_present(record->run_path / "runtime.pid")) {
    return {ManagedRuntimeHealthState::running, "pid_file_presence"};
  }
  // A probe that fails counts as not running, so the result then depends on install_state alone.
  if (target.instance_paths &&
      lifecycle::process_running(*target.instance_paths).value_or(false)) {
    return {ManagedRuntimeHealthState::running, "process_probe"};
  }
  if (record->install_state == model::ManagedRuntimeInstallState::NotInstalled) {
    return {ManagedRuntimeHealthState::not_installed, "registry_install_state"};
  }
  return {ManagedRuntimeHealthState::stopped, "pid_file_absent"};
}

}  // namespace fenwold_runtime_manager::managed
