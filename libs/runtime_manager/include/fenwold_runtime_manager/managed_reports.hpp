#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fenwold_runtime_manager/managed.hpp"
#include "fenwold_runtime_manager/managed_states.hpp"

namespace fenwold_runtime_manager::managed {

// What a report asks of the command's outcome.
enum class ReportCode : std::uint8_t {
  reported,     // done, or the target's surface was reported
  absent,       // the runtime is not in the contract, or not installed
  unsupported,  // the surface is not available for this target
};

enum class ManagedRuntimeAction : std::uint8_t {
  Install,
  Uninstall,
  Start,
  Stop,
  Restart,
  ConfigSet
};

// "install", "uninstall", "start", "stop", "restart", "config_set".
std::string_view action_label(ManagedRuntimeAction action);

inline constexpr std::string_view inspection_source =
    "runtime management contract + shared instance registry";
inline constexpr std::string_view action_source = "generic runtime-management command family";

struct ManagedRuntimeStatusReport {
  std::string runtime_id;
  std::string instance_id;
  std::string instance_source;
  std::string runtime_group;
  std::string management_posture;
  ManagedRuntimeStatusState state{};
  std::string source;
  std::string detail;
  std::optional<std::string> management_mode;
  std::optional<bool> service_manager_integration;
  std::optional<bool> uses_absolute_binary_paths;
  std::optional<bool> preferred_cli_binding;
  model::ManagedRuntimeInstallState install_state{};
  ManagedRuntimeHealthState health_state{};
  std::string health_source;
  std::filesystem::path registry_path;
  std::vector<std::string> lifecycle_actions;
  std::optional<ManagedRuntimeInstancePaths> instance_paths;
  std::optional<ManagedRuntimeInstanceRecord> instance_record;
  ReportCode code = ReportCode::reported;
};

struct ManagedRuntimeLogsReport {
  std::string runtime_id;
  std::string instance_id;
  std::string instance_source;
  std::string runtime_group;
  ManagedRuntimeLogsState state{};
  std::string source;
  std::string detail;
  std::optional<std::filesystem::path> stdout_log_path;
  std::optional<std::filesystem::path> stderr_log_path;
  bool stdout_log_present = false;
  bool stderr_log_present = false;
  ReportCode code = ReportCode::reported;
};

struct ManagedRuntimeConfigReport {
  std::string runtime_id;
  std::string instance_id;
  std::string instance_source;
  std::string runtime_group;
  ManagedRuntimeConfigState state{};
  std::string source;
  std::string detail;
  std::optional<std::string> config_format;
  std::optional<std::filesystem::path> config_path;
  bool config_present = false;
  std::optional<bool> requires_bootstrap_secret;
  std::optional<bool> requires_config_bootstrap;
  std::optional<bool> requires_signer_provider;
  ReportCode code = ReportCode::reported;
};

struct ManagedRuntimeActionReport {
  std::string action;
  std::string runtime_id;
  std::string instance_id;
  std::string instance_source;
  std::string runtime_group;
  ManagedRuntimeActionState state{};
  std::string source;
  std::string detail;
  bool mutates_bindings = false;
  std::optional<std::string> next_step;
  ReportCode code = ReportCode::reported;
};

// Status of the target; `lifecycle_actions` is listed for an active target
// only. Reads the pid file and probes the process; never fails.
ManagedRuntimeStatusReport inspect_runtime_status(
    const ManagedRuntimeTarget& target, const std::vector<std::string>& lifecycle_actions);

// Where the target's logs are and whether they exist; never reads them.
ManagedRuntimeLogsReport inspect_runtime_logs(const ManagedRuntimeTarget& target);

// Where the target's settings file is and whether it exists; never reads it.
ManagedRuntimeConfigReport inspect_runtime_config(const ManagedRuntimeTarget& target);

// The refusal of `action` for the target; `detail` replaces the generated
// sentence when given.
ManagedRuntimeActionReport inspect_runtime_action(const ManagedRuntimeTarget& target,
                                                  ManagedRuntimeAction action,
                                                  std::optional<std::string> detail = std::nullopt);

}  // namespace fenwold_runtime_manager::managed
