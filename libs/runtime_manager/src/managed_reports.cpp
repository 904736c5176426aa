/*
 * Describes one runtime target in four kinds of report: status, logs, config and a requested
 * action, which is described but not carried out. Each inspect function copies identity fields
 * from the target, then asks reading_of for the wording, codes and states that follow from the
 * target's group and from whether an instance record exists. worded fills the chosen text with the
 * target's ids and paths, and surface_state turns the code of a logs or config report into that
 * report's own state. Nothing is kept here between calls, so the reports can be asked for in any
 * order.
 */
#include "fenwold_runtime_manager/managed_reports.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "fenwold/platform/fs/status.hpp"

namespace fenwold_runtime_manager::managed {

namespace {

using Group = ManagedRuntimeGroup;

// action_label indexes this by the numeric value of the action, so the order must match the
// enumerators: a label inserted in the middle would shift the text of those after it.
constexpr std::array<std::string_view, 6> action_labels{"install", "uninstall", "start",
                                                        "stop",    "restart",   "config_set"};

// The state of a logs or config surface; `reported` is the state of a
// surface that was reported.
template <class SurfaceState>
SurfaceState surface_state(ReportCode code, SurfaceState reported) {
  // There is no default case, so an enumerator added to ReportCode needs its own case; leaving the
  // switch reaches std::unreachable, which is undefined behaviour. Only `reported` uses the
  // caller's state: a config report with code absent is unknown_runtime whatever was passed in.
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

// A missing record counts as NotInstalled, so the status report and reading_of agree on an
// unregistered target.
model::ManagedRuntimeInstallState install_state_of(const ManagedRuntimeTarget& target) {
  return target.instance_record ? target.instance_record->install_state
                                : model::ManagedRuntimeInstallState::NotInstalled;
}

// Applied to active targets only; the other groups get a fixed state from reading_of, even if a
// record with an install state exists.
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

// How every report reads a target of its group, written once. The texts
// are formatted with the runtime id {0}, the instance id {1}, the
// record's settings path {2}, the registry path {3} and the action's text
// {4}.
struct GroupReading {
  // The views point at string literals, so a reading can be returned by value and kept. Text built
  // at run time would need an owner that outlives the reading.
  std::string_view status_detail;
  std::string_view logs_detail;
  std::string_view config_detail;
  std::string_view action_detail;
  ManagedRuntimeStatusState status_state;
  // Kept apart from action_code because the two can differ: an active target has the state
  // deferred but the code unsupported.
  ManagedRuntimeActionState action_state;
  ReportCode status_code;
  ReportCode surface_code;  // of the logs and the config report
  ReportCode action_code;
};

constexpr std::string_view unknown_detail =
    "runtime `{0}` is not present in the current runtime-management contract";

// Chooses by group first and by registration second. For an active target, registration changes
// the status and config wording and can change the status state; for Defined and BootstrapOnly it
// changes surface_code alone. Example: a Defined target without a record gets status_code reported
// and surface_code unsupported; with a record both are reported, while the texts and
// defined_not_active stay the same.
GroupReading reading_of(const ManagedRuntimeTarget& target) {
  const bool registered = target.instance_record.has_value();
  // A target outside the active group has a surface only once registered.
  const ReportCode registered_or_unsupported =
      registered ? ReportCode::reported : ReportCode::unsupported;
  switch (target.group) {
    // An active target is reported even without a record: the state becomes not_installed through
    // install_state_of, and the detail names the registry path {3} because there is no config path
    // to show.
    case Group::Active:
      return {
          .status_detail =
              registered ? "managed runtime `{0}` instance `{1}` is registered with config at {2}"
                         : "managed runtime `{0}` has no registered instance `{1}` in {3}",
          .logs_detail = "runtime logs report the managed stdout/stderr locations for the active "
                         "managed instance",
          .config_detail =
              registered
                  ? "runtime config show reports the managed config location without mutating "
                    "bindings"
                  : "managed runtime `{0}` has no registered instance config yet",
          .action_detail = "runtime {4} `{0}` is not supported for this managed target",
          .status_state = status_state_of(install_state_of(target)),
          .action_state = ManagedRuntimeActionState::deferred,
          .status_code = ReportCode::reported,
          .surface_code = ReportCode::reported,
          .action_code = ReportCode::unsupported};
    case Group::Defined:
      return {
          .status_detail = "runtime `{0}` is defined in the management contract but not yet "
                           "admitted as an active managed target",
          .logs_detail = "runtime `{0}` is only a defined future managed target; no active "
                         "generic logs surface exists without a registered instance",
          .config_detail = "runtime `{0}` is only a defined future managed target; generic "
                           "config surfaces are not admitted without a registered instance",
          .action_detail = "runtime `{0}` is only a defined future managed target; `{4}` is not "
                           "admitted in the current wave",
          .status_state = ManagedRuntimeStatusState::defined_not_active,
          .action_state = ManagedRuntimeActionState::unsupported,
          .status_code = ReportCode::reported,
          .surface_code = registered_or_unsupported,
          .action_code = ReportCode::unsupported};
    case Group::BootstrapOnly:
      return {
          .status_detail = "runtime `{0}` is bootstrap_only in the management contract and "
                           "remains direct-bindable outside managed lifecycle in this wave",
          .logs_detail = "runtime `{0}` remains bootstrap_only and direct-bindable in this wave; "
                         "generic managed logs are not admitted",
          .config_detail = "runtime `{0}` remains bootstrap_only and direct-bindable in this "
                           "wave; generic managed config is not admitted",
          .action_detail = "runtime `{0}` remains bootstrap_only and direct-bindable in this "
                           "wave; generic managed `{4}` is not admitted",
          .status_state = ManagedRuntimeStatusState::bootstrap_only,
          .action_state = ManagedRuntimeActionState::unsupported,
          .status_code = ReportCode::reported,
          .surface_code = registered_or_unsupported,
          .action_code = ReportCode::unsupported};
    // The codes are absent whether or not a record exists, which makes surface_state answer
    // unknown_runtime for both logs and config.
    case Group::Unknown:
      return {.status_detail = unknown_detail,
              .logs_detail = unknown_detail,
              .config_detail = unknown_detail,
              .action_detail = unknown_detail,
              .status_state = ManagedRuntimeStatusState::unknown_runtime,
              .action_state = ManagedRuntimeActionState::unknown_runtime,
              .status_code = ReportCode::absent,
              .surface_code = ReportCode::absent,
              .action_code = ReportCode::absent};
  }
  std::unreachable();
}

// The action text may be left out for status, logs and config details, since {4} occurs only in
// action details.
std::string worded(std::string_view text, const ManagedRuntimeTarget& target,
                   std::string_view action_text = {}) {
  // Without a record this is empty; the one text that prints {2} is chosen only for a registered
  // target.
  const std::string config_path =
      target.instance_record ? target.instance_record->config_path.string() : std::string();
  // The text is picked at run time, so fmt::runtime replaces the compile-time check: an index
  // above {4} would throw fmt::format_error, while arguments the text does not mention are
  // ignored. A restart of the active runtime fenwoldd reads "runtime restart `fenwoldd` is not
  // supported for this managed target".
  return fmt::format(fmt::runtime(text), target.runtime_id, target.instance_id, config_path,
                     target.registry_path.string(), action_text);
}

}  // namespace

// There is no range check, so the value must lie between 0 and 5. The returned view refers to a
// literal and stays valid for the whole run.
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
  // A target without a mode contract or bootstrap entry leaves the fields below at the report's
  // defaults.
  if (target.mode_contract) {
    report.service_manager_integration = target.mode_contract->service_manager_integration;
    report.uses_absolute_binary_paths = target.mode_contract->uses_absolute_binary_paths;
  }
  if (target.bootstrap) {
    report.preferred_cli_binding = target.bootstrap->preferred_cli_binding;
  }
  // Read from the record for any group, so a registered Defined target can show Installed here
  // while its state is defined_not_active.
  report.install_state = install_state_of(target);
  const HealthInference health = infer_health_state(target);
  report.health_state = health.state;
  report.health_source = health.source;
  report.registry_path = target.registry_path;
  report.instance_paths = target.instance_paths;
  report.instance_record = target.instance_record;
  const GroupReading reading = reading_of(target);
  // The caller's list is passed on for active targets only, so a report on another group does not
  // list actions that its action report would call unsupported.
  if (target.group == Group::Active) {
    report.lifecycle_actions = lifecycle_actions;
  }
  report.state = reading.status_state;
  report.detail = worded(reading.status_detail, target);
  report.code = reading.status_code;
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
  // A known path settles the answer: if its file is missing, the record's folder is not tried. The
  // fallback sets only the presence flag, so a log can be marked present while its path in the
  // report stays empty.
  const auto present = [&](const std::optional<std::filesystem::path>& known,
                           std::string_view file_name) {
    if (known) {
      return fenwold::platform::fs::is_present(*known);
    }
    return target.instance_record &&
           fenwold::platform::fs::is_present(target.instance_record->logs_path / file_name);
  };
  // These names must match the ones resolve_instance_paths appends to logs_dir, or the fallback
  // would look for a different file than the resolved path names.
  report.stdout_log_present = present(report.stdout_log_path, "stdout.log");
  report.stderr_log_present = present(report.stderr_log_path, "stderr.log");
  const GroupReading reading = reading_of(target);
  report.code = reading.surface_code;
  report.detail = worded(reading.logs_detail, target);
  // `ready` means the logs surface is offered; it does not depend on the presence flags, so a
  // ready report may have both of them false.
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
  // Bootstrap needs come from the contract entry, not from the record, so they are filled in
  // before anything is installed.
  if (target.bootstrap) {
    report.config_format = target.bootstrap->config_format;
    report.requires_bootstrap_secret = target.bootstrap->requires_bootstrap_secret;
    report.requires_config_bootstrap = target.bootstrap->requires_config_bootstrap;
    report.requires_signer_provider = target.bootstrap->requires_signer_provider;
  }
  const GroupReading reading = reading_of(target);
  report.code = reading.surface_code;
  report.detail = worded(reading.config_detail, target);
  // A registered target of the Unknown group has the code absent, so its path is still filled in
  // although its state stays unknown_runtime.
  if (target.instance_record && report.code != ReportCode::unsupported) {
    report.config_path = target.instance_record->config_path;
    report.config_present = fenwold::platform::fs::is_present(*report.config_path);
  }
  // The choice rests on the path being set, not on the file existing: a registered active target
  // whose config file is missing is `ready` with config_present false, and an active target
  // without a record is not_installed.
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
  // A copy is changed so that report.action keeps the label config_set while the detail reads
  // "config set".
  std::string action_text = report.action;
  std::replace(action_text.begin(), action_text.end(), '_', ' ');
  const GroupReading reading = reading_of(target);
  // State and code follow from the group even when the caller brings its own detail.
  report.state = reading.action_state;
  report.code = reading.action_code;
  // A supplied detail is used word for word and skips formatting, so braces in it are harmless; an
  // empty string still counts as supplied.
  report.detail = detail ? std::move(*detail) : worded(reading.action_detail, target, action_text);
  return report;
}

}  // namespace fenwold_runtime_manager::managed
