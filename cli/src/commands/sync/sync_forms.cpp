/*
 * Writes the human-readable text of the `sync` results into an output buffer. Status and the two
 * actions share one set of key and value rows, followed by reason, source and actions; watch
 * prints a timed block per frame instead. Each renderer keeps the latest step result and goes on
 * only while it holds, so the first failed append is what the caller gets back.
 */
#include "commands/sync/sync_family.hpp"

#include <fmt/format.h>

#include "output/clock_texts.hpp"
#include "output/value_texts.hpp"

namespace fenwold::commands::sync {

namespace {

using platform::json::word_of;

// A template because the status and action views are separate types with the same fields. The rows
// own their strings, since the counts are formatted into temporaries that would not outlast this
// call.
template <class View>
std::vector<output::OwnedPairRow> status_rows(const View& view) {
  return {{"status", std::string(word_of(view.state))},
          {"freshness", view.freshness.display},
          {"pending", std::to_string(view.queue.pending_count)},
          {"expected", std::to_string(view.queue.expected_count)},
          {"relays", std::to_string(view.relay_count)},
          {"publish policy", view.publish_policy},
          {"replica db", view.replica_db},
          {"local root", view.local_root}};
}

}  // namespace

}  // namespace fenwold::commands::sync

namespace fenwold::output {

using platform::json::word_of;

Rendered AlternativeForm<commands::sync::SyncStatus>::render(
    OutputBuffer& buffer, const services::replica::SyncStatusView& view) {
  Rendered step = buffer.append(view.state == services::replica::SyncState::ready
                                    ? "activity · sync status\n\n"
                                    : "activity · sync unconfigured\n\n");
  if (step) step = render_owned_pairs(buffer, "sync", commands::sync::status_rows(view));
  if (step) step = render_reason_source_actions(buffer, view.reason, view.source, view.actions);
  return step;
}

Rendered AlternativeForm<commands::sync::SyncPull>::render(
    OutputBuffer& buffer, const services::replica::SyncActionView& view) {
  std::vector<OwnedPairRow> rows{{"direction", view.direction}};
  // The temporary vector lives until the loop ends, so its rows can be moved out. Direction stays
  // first, ahead of the shared rows.
  for (OwnedPairRow& row : commands::sync::status_rows(view)) {
    rows.push_back(std::move(row));
  }
  Rendered step =
      buffer.append(fmt::format("activity · sync {} {}\n\n", view.direction, word_of(view.state)));
  if (step) step = render_owned_pairs(buffer, "sync", rows);
  if (step) step = render_reason_source_actions(buffer, view.reason, view.source, view.actions);
  return step;
}

Rendered AlternativeForm<commands::sync::SyncWatch>::render(
    OutputBuffer& buffer, const commands::sync::SyncWatchView& view) {
  // The view's state is that of the last snapshot, so a watch that ends unconfigured shows just
  // this notice and none of its frames.
  if (view.state == services::replica::SyncState::unconfigured) {
    return render_notice(buffer, "Not ready yet", view.reason, view.actions);
  }
  Rendered step = buffer.append("Watching market sync\n");
  for (const commands::sync::SyncWatchFrameView& frame : view.frames) {
    const FieldRow rows[] = {{"State", humanize_machine_label(word_of(frame.state))},
                             {"Relays", std::to_string(frame.relay_count)},
                             {"Updated", frame.freshness.display},
                             {"Queue", fmt::format("{} pending", frame.queue.pending_count)}};
    // Tested on each frame because the loop doesn't break on failure; later frames then append
    // nothing.
    if (step) step = render_paragraph(buffer, format_clock(frame.observed_at));
    if (step) step = render_field_rows(buffer, rows);
  }
  // The reason is printed only when there are no frames to show.
  if (step && view.frames.empty() && view.reason)
    step = output::render_paragraph(buffer, *view.reason);
  if (step) step = output::render_next_lines(buffer, view.actions);
  return step;
}

}  // namespace fenwold::output
