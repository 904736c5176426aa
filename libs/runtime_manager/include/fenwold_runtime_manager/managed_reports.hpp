#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fenwold/platform/json/word_enum.hpp"
#include "fenwold_runtime_manager/managed.hpp"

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

// A registered active instance's install state, or where the runtime
// stands without one.
enum class ManagedRuntimeStatusState : std::uint8_t {
  not_installed,
  installed,
  configured,
  failed,
  defined_not_active,
  bootstrap_only,
  unknown_runtime,
};
inline constexpr fenwold::platform::json::EnumWords<ManagedRuntimeStatusState, 7>
    status_state_words{{
        {ManagedRuntimeStatusState::not_installed, "not_installed"},
        {ManagedRuntimeStatusState::installed, "installed"},
        {ManagedRuntimeStatusState::configured, "configured"},
        {ManagedRuntimeStatusState::failed, "failed"},
        {ManagedRuntimeStatusState::defined_not_active, "defined_not_active"},
        {ManagedRuntimeStatusState::bootstrap_only, "bootstrap_only"},
        {ManagedRuntimeStatusState::unknown_runtime, "unknown_runtime"},
    }};
static_assert(fenwold::platform::json::rows_are_distinct(status_state_words));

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

enum class ManagedRuntimeLogsState : std::uint8_t { ready, unsupported, unknown_runtime };
inline constexpr fenwold::platform::json::EnumWords<ManagedRuntimeLogsState, 3> logs_state_words{{
    {ManagedRuntimeLogsState::ready, "ready"},
    {ManagedRuntimeLogsState::unsupported, "unsupported"},
    {ManagedRuntimeLogsState::unknown_runtime, "unknown_runtime"},
}};
static_assert(fenwold::platform::json::rows_are_distinct(logs_state_words));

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

// Not installed: an active target without a registered instance.
enum class ManagedRuntimeConfigState : std::uint8_t {
  ready,
  not_installed,
  unsupported,
  unknown_runtime,
};
inline constexpr fenwold::platform::json::EnumWords<ManagedRuntimeConfigState, 4>
    config_state_words{{
        {ManagedRuntimeConfigState::ready, "ready"},
        {ManagedRuntimeConfigState::not_installed, "not_installed"},
        {ManagedRuntimeConfigState::unsupported, "unsupported"},
        {ManagedRuntimeConfigState::unknown_runtime, "unknown_runtime"},
    }};
static_assert(fenwold::platform::json::rows_are_distinct(config_state_words));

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

// The refusals (deferred: the target is active but the action is not
// served for it; unsupported; unknown_runtime), then what an action left
// behind.
enum class ManagedRuntimeActionState : std::uint8_t {
  deferred,
  unsupported,
  unknown_runtime,
  not_installed,
  configured,
  uninstalled,
  running,
  stopped,
};
inline constexpr fenwold::platform::json::EnumWords<ManagedRuntimeActionState, 8>
    action_state_words{{
        {ManagedRuntimeActionState::deferred, "deferred"},
        {ManagedRuntimeActionState::unsupported, "unsupported"},
        {ManagedRuntimeActionState::unknown_runtime, "unknown_runtime"},
        {ManagedRuntimeActionState::not_installed, "not_installed"},
        {ManagedRuntimeActionState::configured, "configured"},
        {ManagedRuntimeActionState::uninstalled, "uninstalled"},
        {ManagedRuntimeActionState::running, "running"},
        {ManagedRuntimeActionState::stopped, "stopped"},
    }};
static_assert(fenwold::platform::json::rows_are_distinct(action_state_words));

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

namespace fenwold::platform::json {

template <>
struct Codec<fenwold_runtime_manager::managed::ManagedRuntimeStatusState>
    : WordEnumCodec<fenwold_runtime_manager::managed::ManagedRuntimeStatusState,
                    fenwold_runtime_manager::managed::status_state_words> {};

template <>
struct Codec<fenwold_runtime_manager::managed::ManagedRuntimeLogsState>
    : WordEnumCodec<fenwold_runtime_manager::managed::ManagedRuntimeLogsState,
                    fenwold_runtime_manager::managed::logs_state_words> {};

template <>
struct Codec<fenwold_runtime_manager::managed::ManagedRuntimeConfigState>
    : WordEnumCodec<fenwold_runtime_manager::managed::ManagedRuntimeConfigState,
                    fenwold_runtime_manager::managed::config_state_words> {};

template <>
struct Codec<fenwold_runtime_manager::managed::ManagedRuntimeActionState>
    : WordEnumCodec<fenwold_runtime_manager::managed::ManagedRuntimeActionState,
                    fenwold_runtime_manager::managed::action_state_words> {};

}  // namespace fenwold::platform::json
