/*
 * Converts the management layer's reports into the views that the runtime commands print, and its
 * report codes into command outcomes. The converters take their report by value and move the text
 * out of it, so a caller gives the report up when it asks for a view. Paths become UTF-8 strings
 * on the way, which leaves the views free of filesystem types. The report code isn't copied into a
 * view, so it has to be passed to report_outcome before the report is moved away.
 */
#include "commands/runtime/runtime_report_views.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "fenwold/platform/text/utf8.hpp"

namespace fenwold::commands::runtime {

namespace {

// The conversion can lose information for names that aren't valid UTF-8, so use the result for
// display and not to open the file again.
std::string path_text(const std::filesystem::path& path) {
  return platform::text::to_lossy_utf8(path.native());
}

// Overload for paths that may be missing: an absent path stays absent instead of becoming an empty
// string. Sharing the name lets the converters below treat both kinds alike.
std::optional<std::string> path_text(const std::optional<std::filesystem::path>& path) {
  if (!path) return std::nullopt;
  // The dereferenced value is a plain path, so this picks the overload above and doesn't call
  // itself.
  return path_text(*path);
}

// Takes a const reference, unlike the other converters, because each field is converted to a new
// string and there is nothing to move.
RuntimeInstancePathsView paths_view(const managed::ManagedRuntimeInstancePaths& paths) {
  return {.install_dir = path_text(paths.install_dir),
          .state_dir = path_text(paths.state_dir),
          .logs_dir = path_text(paths.logs_dir),
          .run_dir = path_text(paths.run_dir),
          .secrets_dir = path_text(paths.secrets_dir),
          .pid_file_path = path_text(paths.pid_file_path),
          .stdout_log_path = path_text(paths.stdout_log_path),
          .stderr_log_path = path_text(paths.stderr_log_path),
          .metadata_path = path_text(paths.metadata_path)};
}

// Takes the record by value so that its strings can be moved. The four paths are converted to new
// text, and the install state is simply copied.
RuntimeInstanceRecordView record_view(managed::ManagedRuntimeInstanceRecord record) {
  return {.management_mode = std::move(record.management_mode),
          .install_state = record.install_state,
          .binary_path = path_text(record.binary_path),
          .config_path = path_text(record.config_path),
          .logs_path = path_text(record.logs_path),
          .run_path = path_text(record.run_path),
          .installed_version = std::move(record.installed_version),
          .health_endpoint = std::move(record.health_endpoint),
          .secret_material_ref = std::move(record.secret_material_ref),
          .last_started_at = std::move(record.last_started_at),
          .last_stopped_at = std::move(record.last_stopped_at),
          .notes = std::move(record.notes)};
}

}  // namespace

// Serves both lifecycle actions and settings changes. The state and the flag are copied; the other
// fields are moved, so each may be read only once here.
RuntimeActionView action_view(managed::ManagedRuntimeActionReport report) {
  return {.action = std::move(report.action),
          .runtime_id = std::move(report.runtime_id),
          .instance_id = std::move(report.instance_id),
          .instance_source = std::move(report.instance_source),
          .runtime_group = std::move(report.runtime_group),
          .state = report.state,
          .source = std::move(report.source),
          .detail = std::move(report.detail),
          .mutates_bindings = report.mutates_bindings,
          .next_step = std::move(report.next_step)};
}

// Fills a named view rather than returning it at once, because the two nested parts below are
// converted only if the report has them.
RuntimeStatusView status_view(managed::ManagedRuntimeStatusReport report) {
  RuntimeStatusView view{.runtime_id = std::move(report.runtime_id),
                         .instance_id = std::move(report.instance_id),
                         .instance_source = std::move(report.instance_source),
                         .runtime_group = std::move(report.runtime_group),
                         .management_posture = std::move(report.management_posture),
                         .state = report.state,
                         .source = std::move(report.source),
                         .detail = std::move(report.detail),
                         .management_mode = std::move(report.management_mode),
                         .service_manager_integration = report.service_manager_integration,
                         .uses_absolute_binary_paths = report.uses_absolute_binary_paths,
                         .preferred_cli_binding = report.preferred_cli_binding,
                         .install_state = report.install_state,
                         .health_state = report.health_state,
                         .health_source = std::move(report.health_source),
                         .registry_path = path_text(report.registry_path),
                         .lifecycle_actions = std::move(report.lifecycle_actions)};
  // When the report has no paths, the view's field stays empty and the rendering leaves out that
  // block.
  if (report.instance_paths) view.instance_paths = paths_view(*report.instance_paths);
  if (report.instance_record) {
    // The record is moved out of the report, which is fine because this is its last use.
    view.instance_record = record_view(std::move(*report.instance_record));
  }
  return view;
}

// Keeps paths and presence flags as separate fields, so a log path can be passed on even when its
// file isn't there.
RuntimeLogsView logs_view(managed::ManagedRuntimeLogsReport report) {
  return {.runtime_id = std::move(report.runtime_id),
          .instance_id = std::move(report.instance_id),
          .instance_source = std::move(report.instance_source),
          .runtime_group = std::move(report.runtime_group),
          .state = report.state,
          .source = std::move(report.source),
          .detail = std::move(report.detail),
          .stdout_log_path = path_text(report.stdout_log_path),
          .stderr_log_path = path_text(report.stderr_log_path),
          .stdout_log_present = report.stdout_log_present,
          .stderr_log_present = report.stderr_log_present};
}

// Copies the state as it stands at the time of the call, so a caller that wants to correct the
// report has to do so before converting it.
RuntimeManagedConfigView config_view(managed::ManagedRuntimeConfigReport report) {
  return {.runtime_id = std::move(report.runtime_id),
          .instance_id = std::move(report.instance_id),
          .instance_source = std::move(report.instance_source),
          .runtime_group = std::move(report.runtime_group),
          .state = report.state,
          .source = std::move(report.source),
          .detail = std::move(report.detail),
          .config_format = std::move(report.config_format),
          .config_path = path_text(report.config_path),
          .config_present = report.config_present,
          .requires_bootstrap_secret = report.requires_bootstrap_secret,
          .requires_config_bootstrap = report.requires_config_bootstrap,
          .requires_signer_provider = report.requires_signer_provider};
}

// Single place where a report code becomes an outcome: reported gives Success, absent gives
// Unconfigured and unsupported gives Unsupported. The view's state and detail play no part in it.
output::CommandOutcome report_outcome(managed::ReportCode code) {
  // There is no default label, so a compiler that checks switches over enums can point out a code
  // that was added without a case.
  switch (code) {
    case managed::ReportCode::reported:
      return output::CommandOutcome::Success;
    case managed::ReportCode::absent:
      return output::CommandOutcome::Unconfigured;
    case managed::ReportCode::unsupported:
      return output::CommandOutcome::Unsupported;
  }
  // Reaching this is undefined behaviour, not an error return. A new code therefore needs its case
  // above before any report uses it.
  std::unreachable();
}

}  // namespace fenwold::commands::runtime
