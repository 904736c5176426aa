/*
 * Turns the runtime views into the text blocks shown to the user. Each render function first
 * collects label and value rows, starting with the target rows, and then writes a heading, the
 * block of rows, and closing lines that end with the source. The writes are chained through a
 * Rendered value called step: each one runs only if the one before succeeded, and the first
 * failure is what the caller gets back. Keep that guard on any write that is added, or a later
 * success would hide an earlier failure.
 */
#include "commands/runtime/runtime_family.hpp"

#include <algorithm>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "fenwold/platform/json/word_enum.hpp"
#include "output/value_texts.hpp"

namespace fenwold::commands::runtime {

namespace {

using Rows = std::vector<output::OwnedPairRow>;

// The four rows naming the target, first in every runtime block.
template <class View>
Rows target_rows(const View& view) {
  // Works for any view that has these four fields under these names, which the action, status,
  // logs and config views all do.
  return {{"runtime", view.runtime_id},
          {"instance", view.instance_id},
          {"instance source", view.instance_source},
          {"group", view.runtime_group}};
}

// Writes the heading and a blank line after it. For runtime_id "fenwoldd" and what "status" the
// heading reads "runtime · fenwoldd · status".
output::Rendered context_line(output::OutputBuffer& buffer, std::string_view runtime_id,
                              std::string_view what) {
  return buffer.append(fmt::format("runtime · {} · {}\n\n", runtime_id, what));
}

// Shared ending of the logs and config output. Action and status write these two lines themselves,
// because they put other output between them.
output::Rendered detail_and_source(output::OutputBuffer& buffer, std::string_view detail,
                                   std::string_view source) {
  output::Rendered step = buffer.append(fmt::format("detail: {}\n", detail));
  // Skipped when the detail line failed, so that failure is the one returned.
  if (step) step = buffer.append(fmt::format("source: {}\n", source));
  return step;
}

// Every path gets a row, even if its text is empty, since the view holds plain strings here.
Rows instance_path_rows(const RuntimeInstancePathsView& paths) {
  return {{"install dir", paths.install_dir},     {"state dir", paths.state_dir},
          {"logs dir", paths.logs_dir},           {"run dir", paths.run_dir},
          {"secrets dir", paths.secrets_dir},     {"pid file", paths.pid_file_path},
          {"stdout log", paths.stdout_log_path},  {"stderr log", paths.stderr_log_path},
          {"metadata", paths.metadata_path}};
}

Rows instance_record_rows(const RuntimeInstanceRecordView& record) {
  // These seven rows are always there and come first. The word of the install state is copied into
  // a std::string because the rows own their text.
  Rows rows{{"management mode", record.management_mode},
            {"install state", std::string(platform::json::word_of(record.install_state))},
            {"binary path", record.binary_path},
            {"config path", record.config_path},
            {"logs path", record.logs_path},
            {"run path", record.run_path},
            {"installed version", record.installed_version}};
  // The remaining fields go through push_present one by one, below the fixed rows, in the order
  // they should be shown.
  output::push_present(rows, "health endpoint", record.health_endpoint);
  output::push_present(rows, "secret material ref", record.secret_material_ref);
  output::push_present(rows, "last started at", record.last_started_at);
  output::push_present(rows, "last stopped at", record.last_stopped_at);
  output::push_present(rows, "notes", record.notes);
  return rows;
}

}  // namespace

}  // namespace fenwold::commands::runtime

namespace fenwold::output {

Rendered AlternativeForm<commands::runtime::RuntimeAction>::render(
    OutputBuffer& buffer, const commands::runtime::RuntimeActionView& view) {
  // The view is const, so the underscores are replaced in a copy. An action "config_set" shows in
  // the heading as "config set".
  std::string action = view.action;
  std::ranges::replace(action, '_', ' ');
  commands::runtime::Rows rows = commands::runtime::target_rows(view);
  rows.push_back({"state", std::string(platform::json::word_of(view.state))});
  rows.push_back({"mutates bindings", yes_no(view.mutates_bindings)});
  // All rows are ready before the first write, so only the writes below need the step guard.
  Rendered step = commands::runtime::context_line(buffer, view.runtime_id, action);
  if (step) step = render_owned_pairs(buffer, "runtime", rows);
  if (step) step = buffer.append(fmt::format("detail: {}\n", view.detail));
  // The pointer-like access is reached only when a next step exists; otherwise the output goes
  // from the detail line straight to the source line.
  if (step && view.next_step) step = buffer.append(fmt::format("next step: {}\n", *view.next_step));
  if (step) step = buffer.append(fmt::format("source: {}\n", view.source));
  return step;
}

Rendered AlternativeForm<commands::runtime::RuntimeStatus>::render(
    OutputBuffer& buffer, const commands::runtime::RuntimeStatusView& view) {
  commands::runtime::Rows rows = commands::runtime::target_rows(view);
  // Added in one go behind the four target rows, so the target stays at the top of the block.
  rows.insert(rows.end(),
              {{"posture", view.management_posture},
               {"state", std::string(platform::json::word_of(view.state))},
               {"install state", std::string(platform::json::word_of(view.install_state))},
               {"health state", std::string(platform::json::word_of(view.health_state))},
               {"health source", view.health_source},
               {"registry", view.registry_path}});
  push_present(rows, "management mode", view.management_mode);
  // yes_no is passed along to turn the flag into text; the management mode above is already text
  // and needs no converter.
  push_present(rows, "service manager integration", view.service_manager_integration, yes_no);
  push_present(rows, "uses absolute binary paths", view.uses_absolute_binary_paths, yes_no);
  push_present(rows, "preferred cli binding", view.preferred_cli_binding, yes_no);
  Rendered step = commands::runtime::context_line(buffer, view.runtime_id, "status");
  if (step) step = render_owned_pairs(buffer, "runtime status", rows);
  if (step) step = buffer.append(fmt::format("detail: {}\n", view.detail));
  // The paths and the record are independent: either block can appear without the other, and a
  // missing one leaves no heading behind.
  if (step && view.instance_paths) {
    step = render_owned_pairs(buffer, "instance paths",
                              commands::runtime::instance_path_rows(*view.instance_paths));
  }
  if (step && view.instance_record) {
    step = render_owned_pairs(buffer, "instance record",
                              commands::runtime::instance_record_rows(*view.instance_record));
  }
  // An empty list drops the whole line instead of leaving a bare label. With "start" and "stop" in
  // the list the line reads "lifecycle actions: start, stop".
  if (step && !view.lifecycle_actions.empty()) {
    step = buffer.append(
        fmt::format("lifecycle actions: {}\n", fmt::join(view.lifecycle_actions, ", ")));
  }
  // Comes after the optional blocks so that the source stays the last line whichever of them were
  // shown.
  if (step) step = buffer.append(fmt::format("source: {}\n", view.source));
  return step;
}

// Shows where the two log files are and whether they are present. The view has no log contents, so
// none are printed.
Rendered AlternativeForm<commands::runtime::RuntimeLogs>::render(
    OutputBuffer& buffer, const commands::runtime::RuntimeLogsView& view) {
  commands::runtime::Rows rows = commands::runtime::target_rows(view);
  rows.insert(rows.end(), {{"state", std::string(platform::json::word_of(view.state))},
                           {"stdout present", yes_no(view.stdout_log_present)},
                           {"stderr present", yes_no(view.stderr_log_present)}});
  // The presence flags above are separate fields, so a path can be listed while its file is
  // reported as not present.
  push_present(rows, "stdout log", view.stdout_log_path);
  push_present(rows, "stderr log", view.stderr_log_path);
  Rendered step = commands::runtime::context_line(buffer, view.runtime_id, "logs");
  if (step) step = render_owned_pairs(buffer, "runtime logs", rows);
  if (step) step = commands::runtime::detail_and_source(buffer, view.detail, view.source);
  return step;
}

Rendered AlternativeForm<commands::runtime::RuntimeConfigShow>::render(
    OutputBuffer& buffer, const commands::runtime::RuntimeManagedConfigView& view) {
  commands::runtime::Rows rows = commands::runtime::target_rows(view);
  // State and presence are always shown; the format, the path and the three requirement flags
  // follow through push_present.
  rows.insert(rows.end(),
              {{"state", std::string(platform::json::word_of(view.state))},
               {"config present", yes_no(view.config_present)}});
  push_present(rows, "config format", view.config_format);
  push_present(rows, "config path", view.config_path);
  push_present(rows, "requires bootstrap secret", view.requires_bootstrap_secret, yes_no);
  push_present(rows, "requires config bootstrap", view.requires_config_bootstrap, yes_no);
  push_present(rows, "requires signer provider", view.requires_signer_provider, yes_no);
  Rendered step = commands::runtime::context_line(buffer, view.runtime_id, "config");
  if (step) step = render_owned_pairs(buffer, "runtime config", rows);
  if (step) step = commands::runtime::detail_and_source(buffer, view.detail, view.source);
  return step;
}

}  // namespace fenwold::output
