#include "fenwold_runtime_manager/managed_reports.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "fenwold/platform/fs/status.hpp"

namespace fenwold_runtime_manager::managed {

namespace {

using Group = ManagedRuntimeGroup;

constexpr std::array<std::string_view, 6> action_labels{"install", "uninstall", "start",
                                                        "stop",    "restart",   "config_set"};

std::string unknown_detail(const ManagedRuntimeTarget& target) {
  return fmt::format("runtime `{}` is not present in the current runtime-management contract",
                     target.runtime_id);
}

// A target outside the active group has a surface only once registered.
ReportCode registered_or_unsupported(const ManagedRuntimeTarget& target) {
  return target.instance_record ? ReportCode::reported : ReportCode::unsupported;
}

// The state of a logs or config surface; `reported` is the state of a
// surface that was reported.
template <class SurfaceState>
SurfaceState surface_state(ReportCode code, SurfaceState reported) {
  switch (code) {
    case ReportCode::reported:
      return reported;
    case ReportCode::absent:
      return SurfaceState::unknown_runtime;
    case ReportCode::unsupported:
      return SurfaceState::unsupported;
  }
  std::unreachable();
}

model::ManagedRuntimeInstallState install_state_of(const ManagedRuntimeTarget& target) {
  return target.instance_record ? target.instance_record->install_state
                                : model::ManagedRuntimeInstallState::NotInstalled;
}

ManagedRuntimeStatusState status_state_of(model::ManagedRuntimeInstallState install_state) {
  using Install = model::ManagedRuntimeInstallState;
  switch (install_state) {
    case Install::NotInstalled:
      return ManagedRuntimeStatusState::not_installed;
    case Install::Installed:
      return ManagedRuntimeStatusState::installed;
    case Install::Configured:
      return ManagedRuntimeStatusState::configured;
    case Install::Failed:
      return ManagedRuntimeStatusState::failed;
  }
  std::unreachable();
}

}  // namespace

std::string_view action_label(ManagedRuntimeAction action) {
  return action_labels[static_cast<std::size_t>(action)];
}

ManagedRuntimeStatusReport inspect_runtime_status(
    const ManagedRuntimeTarget& target, const std::vector<std::string>& lifecycle_actions) {
  ManagedRuntimeStatusReport report;
  report.runtime_id = target.runtime_id;
  report.instance_id = target.instance_id;
  report.instance_source = target.instance_source;
  report.runtime_group = group_label(target.group);
  report.management_posture = posture_label(target.group);
  report.source = inspection_source;
  report.management_mode = target.management_mode;
  if (target.mode_contract) {
    report.service_manager_integration = target.mode_contract->service_manager_integration;
    report.uses_absolute_binary_paths = target.mode_contract->uses_absolute_binary_paths;
  }
  if (target.bootstrap) {
    report.preferred_cli_binding = target.bootstrap->preferred_cli_binding;
  }
  report.install_state = install_state_of(target);
  const HealthInference health = infer_health_state(target);
  report.health_state = health.state;
  report.health_source = health.source;
  report.registry_path = target.registry_path;
  report.instance_paths = target.instance_paths;
  report.instance_record = target.instance_record;
  switch (target.group) {
    case Group::Active:
      report.lifecycle_actions = lifecycle_actions;
      if (target.instance_record) {
        report.state = status_state_of(report.install_state);
        report.detail = fmt::format(
            "managed runtime `{}` instance `{}` is registered with config at {}", target.runtime_id,
            target.instance_id, target.instance_record->config_path.string());
      } else {
        report.state = ManagedRuntimeStatusState::not_installed;
        report.detail = fmt::format("managed runtime `{}` has no registered instance `{}` in {}",
                                    target.runtime_id, target.instance_id,
                                    target.registry_path.string());
      }
      break;
    case Group::Defined:
      report.state = ManagedRuntimeStatusState::defined_not_active;
      report.detail = fmt::format(
          "runtime `{}` is defined in the management contract but not yet admitted as an active "
          "managed target",
          target.runtime_id);
      break;
    case Group::BootstrapOnly:
      report.state = ManagedRuntimeStatusState::bootstrap_only;
      report.detail = fmt::format(
          "runtime `{}` is bootstrap_only in the management contract and remains "
          "direct-bindable outside managed lifecycle in this wave",
          target.runtime_id);
      break;
    case Group::Unknown:
      report.state = ManagedRuntimeStatusState::unknown_runtime;
      report.detail = unknown_detail(target);
      report.code = ReportCode::absent;
      break;
  }
  return report;
}

ManagedRuntimeLogsReport inspect_runtime_logs(const ManagedRuntimeTarget& target) {
  ManagedRuntimeLogsReport report;
  report.runtime_id = target.runtime_id;
  report.instance_id = target.instance_id;
  report.instance_source = target.instance_source;
  report.runtime_group = group_label(target.group);
  report.source = inspection_source;
  if (target.instance_paths) {
    report.stdout_log_path = target.instance_paths->stdout_log_path;
    report.stderr_log_path = target.instance_paths->stderr_log_path;
  }
  const auto present = [&](const std::optional<std::filesystem::path>& known,
                           std::string_view file_name) {
    if (known) {
      return fenwold::platform::fs::is_present(*known);
    }
    return target.instance_record &&
           fenwold::platform::fs::is_present(target.instance_record->logs_path / file_name);
  };
  report.stdout_log_present = present(report.stdout_log_path, "stdout.log");
  report.stderr_log_present = present(report.stderr_log_path, "stderr.log");
  switch (target.group) {
    case Group::Active:
      report.detail = "runtime logs report the managed stdout/stderr locations for the active "
                      "managed instance";
      break;
    case Group::Defined:
      report.code = registered_or_unsupported(target);
      report.detail = fmt::format(
          "runtime `{}` is only a defined future managed target; no active generic logs surface "
          "exists without a registered instance",
          target.runtime_id);
      break;
    case Group::BootstrapOnly:
      report.code = registered_or_unsupported(target);
      report.detail = fmt::format(
          "runtime `{}` remains bootstrap_only and direct-bindable in this wave; generic managed "
          "logs are not admitted",
          target.runtime_id);
      break;
    case Group::Unknown:
      report.code = ReportCode::absent;
      report.detail = unknown_detail(target);
      break;
  }
  report.state = surface_state(report.code, ManagedRuntimeLogsState::ready);
  return report;
}

ManagedRuntimeConfigReport inspect_runtime_config(const ManagedRuntimeTarget& target) {
  ManagedRuntimeConfigReport report;
  report.runtime_id = target.runtime_id;
  report.instance_id = target.instance_id;
  report.instance_source = target.instance_source;
  report.runtime_group = group_label(target.group);
  report.source = inspection_source;
  if (target.bootstrap) {
    report.config_format = target.bootstrap->config_format;
    report.requires_bootstrap_secret = target.bootstrap->requires_bootstrap_secret;
    report.requires_config_bootstrap = target.bootstrap->requires_config_bootstrap;
    report.requires_signer_provider = target.bootstrap->requires_signer_provider;
  }
  switch (target.group) {
    case Group::Active:
      report.detail =
          target.instance_record
              ? "runtime config show reports the managed config location without "
                "mutating bindings"
              : fmt::format("managed runtime `{}` has no registered instance config yet",
                            target.runtime_id);
      break;
    case Group::Defined:
      report.code = registered_or_unsupported(target);
      report.detail = fmt::format(
          "runtime `{}` is only a defined future managed target; generic config surfaces are not "
          "admitted without a registered instance",
          target.runtime_id);
      break;
    case Group::BootstrapOnly:
      report.code = registered_or_unsupported(target);
      report.detail = fmt::format(
          "runtime `{}` remains bootstrap_only and direct-bindable in this wave; generic managed "
          "config is not admitted",
          target.runtime_id);
      break;
    case Group::Unknown:
      report.code = ReportCode::absent;
      report.detail = unknown_detail(target);
      break;
  }
  if (target.instance_record && report.code != ReportCode::unsupported) {
    report.config_path = target.instance_record->config_path;
    report.config_present = fenwold::platform::fs::is_present(*report.config_path);
  }
  report.state = surface_state(report.code, report.config_path
                                                ? ManagedRuntimeConfigState::ready
                                                : ManagedRuntimeConfigState::not_installed);
  return report;
}

ManagedRuntimeActionReport inspect_runtime_action(const ManagedRuntimeTarget& target,
                                                  ManagedRuntimeAction action,
                                                  std::optional<std::string> detail) {
  ManagedRuntimeActionReport report;
  report.action = action_label(action);
  report.runtime_id = target.runtime_id;
  report.instance_id = target.instance_id;
  report.instance_source = target.instance_source;
  report.runtime_group = group_label(target.group);
  report.source = action_source;
  std::string action_text = report.action;
  std::replace(action_text.begin(), action_text.end(), '_', ' ');
  std::string generated;
  switch (target.group) {
    case Group::Active:
      report.state = ManagedRuntimeActionState::deferred;
      report.code = ReportCode::unsupported;
      generated = fmt::format("runtime {} `{}` is not supported for this managed target",
                              action_text, target.runtime_id);
      break;
    case Group::Defined:
      report.state = ManagedRuntimeActionState::unsupported;
      report.code = ReportCode::unsupported;
      generated = fmt::format(
          "runtime `{}` is only a defined future managed target; `{}` is not admitted in the "
          "current wave",
          target.runtime_id, action_text);
      break;
    case Group::BootstrapOnly:
      report.state = ManagedRuntimeActionState::unsupported;
      report.code = ReportCode::unsupported;
      generated = fmt::format(
          "runtime `{}` remains bootstrap_only and direct-bindable in this wave; generic managed "
          "`{}` is not admitted",
          target.runtime_id, action_text);
      break;
    case Group::Unknown:
      report.state = ManagedRuntimeActionState::unknown_runtime;
      report.code = ReportCode::absent;
      generated = unknown_detail(target);
      break;
  }
  report.detail = detail ? std::move(*detail) : std::move(generated);
  return report;
}

}  // namespace fenwold_runtime_manager::managed
