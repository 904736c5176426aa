/*
 * Holds the plain records that the `runtime` commands report, each with a RecordSchema that pairs
 * JSON keys with its members. A management report is copied into a view and the schema then
 * describes that view for output, so a struct and its schema have to change together. Members that
 * may be unknown are std::optional, and the schemas leave their keys out when they are empty; no
 * other key is marked that way. Only the status view nests other views: the instance's paths and
 * its registry record.
 */
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "fenwold_runtime_manager/instance_record.hpp"
#include "fenwold_runtime_manager/managed_states.hpp"

namespace fenwold::commands::runtime {

namespace managed = fenwold_runtime_manager::managed;

// Every runtime view names its target first: the runtime as the contract
// names it, the instance, where the instance id came from
// ("command_arg", "bootstrap_default", "implicit_default") and the
// runtime's group in the contract.

// `runtime install`, `uninstall`, `start`, `stop`, `restart` and
// `config set`.
struct RuntimeActionView {
  // Names the step that produced the report, which can differ from the command typed: restarting
  // an instance that is not installed answers with "stop", because the stop half ends the work.
  std::string action{};  // "install" ... "config_set"
  std::string runtime_id{};
  std::string instance_id{};
  // A restart that goes through reports "command_arg" here even when the target was resolved
  // without a given instance.
  std::string instance_source{};
  std::string runtime_group{};
  managed::ManagedRuntimeActionState state{};
  std::string source{};
  // Text for the reader. A bearer token passed to `config set` must not appear in it; a refusal
  // for an unsupported runtime prints the value as ********.
  std::string detail{};
  bool mutates_bindings = false;
  // Empty when there is nothing to suggest, and then the key is missing from the JSON instead of
  // being null.
  std::optional<std::string> next_step{};
};

// The per-instance folders and files, as text.
struct RuntimeInstancePathsView {
  // These paths come from resolving the target, which gives them before an install too, so a path
  // here does not show that anything exists on disk.
  std::string install_dir{};
  // Holds the daemon's config.toml, the file that `config set` rewrites.
  std::string state_dir{};
  std::string logs_dir{};
  std::string run_dir{};
  // Holds the identity file and, while the bridge has a token, the bridge token file.
  std::string secrets_dir{};
  // Start writes the process id here as decimal text. A start refused because of its binary path
  // leaves no such file.
  std::string pid_file_path{};
  // Output of successive starts gathers in this one file; a new start does not clear it.
  std::string stdout_log_path{};
  std::string stderr_log_path{};
  // A second home for facts of the registry record, such as the start and stop times and the
  // health endpoint, so both have to be updated together.
  std::string metadata_path{};
};

// The registry record of the instance; `secret_material_ref` is the token
// file's path, never its content.
struct RuntimeInstanceRecordView {
  std::string management_mode{};
  fenwold_runtime_manager::model::ManagedRuntimeInstallState install_state{};
  // Start runs this path only if it is a regular file inside the install folder; a symlink or a
  // path that climbs out with `..` is refused.
  std::string binary_path{};
  std::string config_path{};
  std::string logs_path{};
  std::string run_path{};
  std::string installed_version{};
  std::optional<std::string> health_endpoint{};
  // Empty once the bridge is disabled, since the token file is removed with it.
  std::optional<std::string> secret_material_ref{};
  // Written in UTC with the offset +00:00 and no, three, six or nine fraction digits, as the time
  // needs. A stop keeps the start time, so both can be set.
  std::optional<std::string> last_started_at{};  // RFC 3339
  std::optional<std::string> last_stopped_at{};  // RFC 3339
  std::optional<std::string> notes{};
};

// `runtime status`.
struct RuntimeStatusView {
  std::string runtime_id{};
  std::string instance_id{};
  std::string instance_source{};
  std::string runtime_group{};
  std::string management_posture{};
  managed::ManagedRuntimeStatusState state{};
  std::string source{};
  std::string detail{};
  // Optional here but plain text in the instance record, so a status can be given without knowing
  // the mode.
  std::optional<std::string> management_mode{};
  // Three cases, here and in the two members below: true, false, and empty for not known, which
  // drops the key. Reading empty as false would lose that difference.
  std::optional<bool> service_manager_integration{};
  std::optional<bool> uses_absolute_binary_paths{};
  std::optional<bool> preferred_cli_binding{};
  // Stands outside instance_record so that the install state is reported even when there is no
  // record.
  fenwold_runtime_manager::model::ManagedRuntimeInstallState install_state{};
  managed::ManagedRuntimeHealthState health_state{};
  std::string health_source{};
  std::string registry_path{};
  // A plain list and not an optional, so its key is not dropped when there are no actions.
  std::vector<std::string> lifecycle_actions{};
  // An empty optional drops the whole nested object, not its members one by one.
  std::optional<RuntimeInstancePathsView> instance_paths{};
  std::optional<RuntimeInstanceRecordView> instance_record{};
};

// `runtime logs`: where the two log files are, never their content.
struct RuntimeLogsView {
  std::string runtime_id{};
  std::string instance_id{};
  std::string instance_source{};
  std::string runtime_group{};
  managed::ManagedRuntimeLogsState state{};
  std::string source{};
  std::string detail{};
  // The path says where the log belongs and the matching present flag says whether the file is
  // there, so a path can come with false.
  std::optional<std::string> stdout_log_path{};
  std::optional<std::string> stderr_log_path{};
  bool stdout_log_present = false;
  bool stderr_log_present = false;
};

// `runtime config show`: where the settings file is, never its content.
struct RuntimeManagedConfigView {
  std::string runtime_id{};
  std::string instance_id{};
  std::string instance_source{};
  std::string runtime_group{};
  managed::ManagedRuntimeConfigState state{};
  std::string source{};
  std::string detail{};
  std::optional<std::string> config_format{};
  std::optional<std::string> config_path{};
  // Separate from config_path for the same reason as in the logs view: a known path does not mean
  // that the file exists.
  bool config_present = false;
  std::optional<bool> requires_bootstrap_secret{};
  std::optional<bool> requires_config_bootstrap{};
  std::optional<bool> requires_signer_provider{};
};

}  // namespace fenwold::commands::runtime

namespace fenwold::platform::json {

// The compiler checks that a member pointer exists but not that the key beside it fits. Renaming a
// member leaves the JSON as it was, while editing a string changes what readers of the output see.
template <>
struct RecordSchema<commands::runtime::RuntimeActionView> {
  using View = commands::runtime::RuntimeActionView;
  static constexpr std::string_view name = "RuntimeActionView";
  static constexpr FieldList fields{
      field("action", &View::action),
      field("runtime_id", &View::runtime_id),
      field("instance_id", &View::instance_id),
      field("instance_source", &View::instance_source),
      field("runtime_group", &View::runtime_group),
      field("state", &View::state),
      field("source", &View::source),
      field("detail", &View::detail),
      field("mutates_bindings", &View::mutates_bindings),
      field("next_step", &View::next_step).omit_if_absent()};
};

// This schema and the next stand before the status schema, because a specialisation has to be
// declared before the first use that would instantiate it.
template <>
struct RecordSchema<commands::runtime::RuntimeInstancePathsView> {
  using View = commands::runtime::RuntimeInstancePathsView;
  static constexpr std::string_view name = "RuntimeInstancePathsView";
  static constexpr FieldList fields{field("install_dir", &View::install_dir),
                                    field("state_dir", &View::state_dir),
                                    field("logs_dir", &View::logs_dir),
                                    field("run_dir", &View::run_dir),
                                    field("secrets_dir", &View::secrets_dir),
                                    field("pid_file_path", &View::pid_file_path),
                                    field("stdout_log_path", &View::stdout_log_path),
                                    field("stderr_log_path", &View::stderr_log_path),
                                    field("metadata_path", &View::metadata_path)};
};

template <>
struct RecordSchema<commands::runtime::RuntimeInstanceRecordView> {
  using View = commands::runtime::RuntimeInstanceRecordView;
  static constexpr std::string_view name = "RuntimeInstanceRecordView";
  static constexpr FieldList fields{
      field("management_mode", &View::management_mode),
      field("install_state", &View::install_state),
      field("binary_path", &View::binary_path),
      field("config_path", &View::config_path),
      field("logs_path", &View::logs_path),
      field("run_path", &View::run_path),
      field("installed_version", &View::installed_version),
      field("health_endpoint", &View::health_endpoint).omit_if_absent(),
      field("secret_material_ref", &View::secret_material_ref).omit_if_absent(),
      field("last_started_at", &View::last_started_at).omit_if_absent(),
      field("last_stopped_at", &View::last_stopped_at).omit_if_absent(),
      field("notes", &View::notes).omit_if_absent()};
};

// The two nested views are written through their own schemas, so a new key for a path or a record
// belongs there and not in this list.
template <>
struct RecordSchema<commands::runtime::RuntimeStatusView> {
  using View = commands::runtime::RuntimeStatusView;
  static constexpr std::string_view name = "RuntimeStatusView";
  static constexpr FieldList fields{
      field("runtime_id", &View::runtime_id),
      field("instance_id", &View::instance_id),
      field("instance_source", &View::instance_source),
      field("runtime_group", &View::runtime_group),
      field("management_posture", &View::management_posture),
      field("state", &View::state),
      field("source", &View::source),
      field("detail", &View::detail),
      field("management_mode", &View::management_mode).omit_if_absent(),
      field("service_manager_integration", &View::service_manager_integration).omit_if_absent(),
      field("uses_absolute_binary_paths", &View::uses_absolute_binary_paths).omit_if_absent(),
      field("preferred_cli_binding", &View::preferred_cli_binding).omit_if_absent(),
      field("install_state", &View::install_state),
      field("health_state", &View::health_state),
      field("health_source", &View::health_source),
      field("registry_path", &View::registry_path),
      field("lifecycle_actions", &View::lifecycle_actions),
      field("instance_paths", &View::instance_paths).omit_if_absent(),
      field("instance_record", &View::instance_record).omit_if_absent()};
};

template <>
struct RecordSchema<commands::runtime::RuntimeLogsView> {
  using View = commands::runtime::RuntimeLogsView;
  static constexpr std::string_view name = "RuntimeLogsView";
  static constexpr FieldList fields{
      field("runtime_id", &View::runtime_id),
      field("instance_id", &View::instance_id),
      field("instance_source", &View::instance_source),
      field("runtime_group", &View::runtime_group),
      field("state", &View::state),
      field("source", &View::source),
      field("detail", &View::detail),
      field("stdout_log_path", &View::stdout_log_path).omit_if_absent(),
      field("stderr_log_path", &View::stderr_log_path).omit_if_absent(),
      field("stdout_log_present", &View::stdout_log_present),
      field("stderr_log_present", &View::stderr_log_present)};
};

// The three requires_ keys are dropped when unknown, so a reader of the JSON has to tell a missing
// key from false.
template <>
struct RecordSchema<commands::runtime::RuntimeManagedConfigView> {
  using View = commands::runtime::RuntimeManagedConfigView;
  static constexpr std::string_view name = "RuntimeManagedConfigView";
  static constexpr FieldList fields{
      field("runtime_id", &View::runtime_id),
      field("instance_id", &View::instance_id),
      field("instance_source", &View::instance_source),
      field("runtime_group", &View::runtime_group),
      field("state", &View::state),
      field("source", &View::source),
      field("detail", &View::detail),
      field("config_format", &View::config_format).omit_if_absent(),
      field("config_path", &View::config_path).omit_if_absent(),
      field("config_present", &View::config_present),
      field("requires_bootstrap_secret", &View::requires_bootstrap_secret).omit_if_absent(),
      field("requires_config_bootstrap", &View::requires_config_bootstrap).omit_if_absent(),
      field("requires_signer_provider", &View::requires_signer_provider).omit_if_absent()};
};

}  // namespace fenwold::platform::json
