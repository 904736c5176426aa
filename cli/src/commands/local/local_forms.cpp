/*
 * Renders the results of the `local` commands as text for people. Each form writes a title, then
 * blocks of key and value rows, then the closing lines, all into the same buffer. Every step runs
 * only if the one before succeeded, so the first failure is what the caller gets back. Figures
 * that depend on a replica are left out when the state is unconfigured.
 */
#include "commands/local/local_family.hpp"

#include <fmt/format.h>

namespace fenwold::commands::local {

namespace {

using platform::json::word_of;

// Ends with a blank line, so the first block can follow directly: `ready` gives `local · ready`
// and an empty line.
output::Rendered title(output::OutputBuffer& buffer, std::string_view text) {
  return buffer.append(fmt::format("local · {}\n\n", text));
}

}  // namespace

}  // namespace fenwold::commands::local

namespace fenwold::output {

using platform::json::word_of;

Rendered AlternativeForm<commands::local::LocalInit>::render(
    OutputBuffer& buffer, const services::replica::LocalInitView& view) {
  const PairRow rows[] = {{"replica db", view.replica_db},
                          {"path", view.path},
                          {"local root", view.local_root},
                          {"replica db version", view.replica_db_version},
                          {"backup format version", view.backup_format_version}};
  Rendered step = commands::local::title(buffer, word_of(view.state));
  if (step) step = render_pairs(buffer, "local", rows);
  // Init writes its source line itself and shows no reason or next steps, unlike the other three
  // forms, which end with render_reason_source_actions.
  if (step) step = buffer.append(fmt::format("source: {}\n", view.source));
  return step;
}

Rendered AlternativeForm<commands::local::LocalStatus>::render(
    OutputBuffer& buffer, const services::replica::LocalStatusView& view) {
  // Any state but ready counts as unconfigured here, in the title as well as in the rows.
  const bool ready = view.state == services::replica::LocalStatusState::ready;
  std::vector<PairRow> local_rows{{"replica db", view.replica_db},
                                  {"path", view.path},
                                  {"local root", view.local_root}};
  // The versions and the schema hash are added only for a ready replica, which takes the block
  // from three rows to six.
  if (ready) {
    local_rows.insert(local_rows.end(), {{"replica db version", view.replica_db_version},
                                         {"backup format version", view.backup_format_version},
                                         {"schema hash", view.schema_hash}});
  }
  // A ready replica is titled `status`, not by its state's word as in the other forms.
  Rendered step = commands::local::title(buffer, ready ? "status" : "unconfigured");
  if (step) step = render_pairs(buffer, "local", local_rows);
  if (ready) {
    // std::to_string returns temporaries, so these rows have to own their text. Rows that merely
    // pointed at it would dangle once the array was built.
    const OwnedPairRow sync_rows[] = {{"expected", std::to_string(view.sync.expected_count)},
                                      {"pending", std::to_string(view.sync.pending_count)}};
    const OwnedPairRow count_rows[] = {{"farms", std::to_string(view.counts.farms)},
                                       {"listings", std::to_string(view.counts.listings)},
                                       {"profiles", std::to_string(view.counts.profiles)},
                                       {"relays", std::to_string(view.counts.relays)},
                                       {"event states", std::to_string(view.counts.event_states)}};
    if (step) step = render_owned_pairs(buffer, "sync", sync_rows);
    if (step) step = render_owned_pairs(buffer, "counts", count_rows);
  }
  if (step) step = render_reason_source_actions(buffer, view.reason, view.source, view.actions);
  return step;
}

Rendered AlternativeForm<commands::local::LocalBackup>::render(
    OutputBuffer& buffer, const commands::local::LocalBackupView& view) {
  std::vector<OwnedPairRow> rows{{"file", view.file}};
  // The test is against unconfigured, so any other state shows the figures. An unconfigured backup
  // lists just the file, otherwise there are four rows.
  if (view.state != commands::local::LocalBackupState::unconfigured) {
    rows.push_back({"size bytes", std::to_string(view.size_bytes)});
    rows.push_back({"backup format version", view.backup_format_version});
    rows.push_back({"replica db version", view.replica_db_version});
  }
  Rendered step = commands::local::title(buffer, word_of(view.state));
  if (step) step = render_owned_pairs(buffer, "backup", rows);
  if (step) step = render_reason_source_actions(buffer, view.reason, view.source, view.actions);
  return step;
}

Rendered AlternativeForm<commands::local::LocalExport>::render(
    OutputBuffer& buffer, const commands::local::LocalExportView& view) {
  std::vector<OwnedPairRow> rows{{"format", view.format}, {"file", view.file}};
  // Format and file describe the request and are shown in either case. The record count, export
  // version and schema hash come from an export that ran, so an unconfigured result has two rows
  // instead of five.
  if (view.state != commands::local::LocalExportState::unconfigured) {
    rows.push_back({"records", std::to_string(view.records)});
    rows.push_back({"export version", view.export_version});
    rows.push_back({"schema hash", view.schema_hash});
  }
  Rendered step = commands::local::title(buffer, word_of(view.state));
  if (step) step = render_owned_pairs(buffer, "export", rows);
  if (step) step = render_reason_source_actions(buffer, view.reason, view.source, view.actions);
  return step;
}

}  // namespace fenwold::output
