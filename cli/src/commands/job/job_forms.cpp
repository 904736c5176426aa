/*
 * Writes the results of the `job` commands to the output buffer as text for people. Each renderer
 * carries a `step` that turns false when a write fails; later writes are then skipped and that
 * failure is returned. Get and list share a layout of title, body and a closing block with the rpc
 * url, source and actions. Watch has its own layout and replaces it with a notice when it stopped
 * on a daemon failure.
 */
#include "commands/job/job_family.hpp"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <utility>

#include "services/daemon/daemon_failure.hpp"
#include "output/clock_texts.hpp"
#include "output/terminal_text.hpp"
#include "output/value_texts.hpp"

namespace fenwold::commands::job {
namespace {

// The closing block of get and list. The actions are tried only once the url and source lines have
// been written.
output::Rendered render_url_source_actions(output::OutputBuffer& buffer, std::string_view rpc_url,
                                           std::string_view source,
                                           const std::vector<std::string>& actions) {
  output::Rendered step = buffer.append(fmt::format("rpc url: {}\nsource: {}\n", rpc_url, source));
  if (step) step = output::render_actions(buffer, actions);
  return step;
}

output::Rendered render_job_detail(output::OutputBuffer& buffer,
                                   const services::daemon::JobDetailView& job) {
  const output::OwnedPairRow rows[] = {
      {"id", job.id},
      {"type", job.command},
      {"state", job.state},
      {"signer mode", job.signer},
      {"signer session", job.signer_session_id.value_or("-")},
      {"requested", output::format_timestamp(job.requested_at_unix)},
      {"completed", job.completed_at_unix ? output::format_timestamp(*job.completed_at_unix)
                                          : std::string("pending")},
      {"terminal", output::yes_no(job.terminal)},
      {"recovered after restart", output::yes_no(job.recovered_after_restart)},
      {"delivery policy", job.delivery_policy},
      {"relay outcome", job.relay_outcome_summary},
  };
  output::Rendered step = output::render_owned_pairs(buffer, "job", rows);
  // A job without attempts gets no heading at all, and the blank line belongs to the section, so
  // it is left out as well.
  if (step && !job.attempt_summaries.empty()) {
    step = output::render_item_section(buffer, "attempts", job.attempt_summaries);
    if (step) step = buffer.append("\n");
  }
  return step;
}

// Counts use the singular for exactly one, so 1 gives "activity · 1 job" and 3 gives "activity · 3
// jobs". Unconfigured and unavailable insert their own state word.
std::string list_title(const JobListView& view) {
  using State = JobListState;
  switch (view.state) {
    case State::unconfigured:
    case State::unavailable:
      return fmt::format("activity · jobs {}", platform::json::word_of(view.state));
    case State::ready:
      return fmt::format("activity · {} job{}", view.count, view.count == 1 ? "" : "s");
    case State::empty:
      return "activity · no retained jobs";
    case State::error:
      return "activity · jobs error";
  }
  // Reaching this is undefined behaviour, so a new JobListState needs its own case above.
  std::unreachable();
}

// The failure a watch stopped on, or none when it watched.
std::optional<services::daemon::DaemonFailureState> watch_failure(
    const output::OwnOrReportedState<JobWatchStop>& state) {
  using Failure = services::daemon::DaemonFailureState;
  // Without a stop value of the watch's own there is no failure to show, and the normal layout is
  // used.
  if (!state.own) return std::nullopt;
  switch (*state.own) {
    case JobWatchStop::unconfigured:
      return Failure::unconfigured;
    case JobWatchStop::unavailable:
      return Failure::unavailable;
    case JobWatchStop::error:
      return Failure::error;
    case JobWatchStop::watching:
    // A missing job is not a daemon failure. It keeps the "Watching job" heading, and the reason
    // appears below it when there are no frames.
    case JobWatchStop::missing:
      return std::nullopt;
  }
  std::unreachable();
}

}  // namespace

}  // namespace fenwold::commands::job

namespace fenwold::output {

Rendered AlternativeForm<commands::job::JobGet>::render(OutputBuffer& buffer,
                                                        const commands::job::JobGetView& view) {
  Rendered step = buffer.append(fmt::format("activity · {}\n\n", view.lookup));
  // Job details take precedence over a reason. With neither, the closing block follows the title
  // directly.
  if (step && view.job) {
    step = commands::job::render_job_detail(buffer, *view.job);
  } else if (step && view.reason) {
    step = buffer.append(fmt::format("{}\n\n", one_line_value(*view.reason)));
  }
  if (step)
    step =
        commands::job::render_url_source_actions(buffer, view.rpc_url, view.source, view.actions);
  return step;
}

Rendered AlternativeForm<commands::job::JobList>::render(OutputBuffer& buffer,
                                                         const commands::job::JobListView& view) {
  Rendered step = buffer.append(commands::job::list_title(view) + "\n\n");
  if (step && !view.jobs.empty()) {
    Table table{.headers = {"job", "type", "state", "signer", "session", "updated"}};
    for (const services::daemon::JobSummaryView& job : view.jobs) {
      // The last column shows the completion time, or the request time while the job is
      // unfinished. A missing session is left blank here, unlike the "-" in the detail view.
      table.rows.push_back(
          {job.id, job.command, job.state, job.signer, job.signer_session_id.value_or(""),
           format_timestamp(job.completed_at_unix.value_or(job.requested_at_unix))});
    }
    step = render_table(buffer, table);
    if (step) step = buffer.append("\n");
  } else if (step && view.reason) {
    // The reason is shown only in place of the table, so a list that has jobs drops it.
    step = buffer.append(fmt::format("{}\n\n", one_line_value(*view.reason)));
  }
  if (step)
    step =
        commands::job::render_url_source_actions(buffer, view.rpc_url, view.source, view.actions);
  return step;
}

Rendered AlternativeForm<commands::job::JobWatch>::render(OutputBuffer& buffer,
                                                          const commands::job::JobWatchView& view) {
  if (std::optional<services::daemon::DaemonFailureState> failure =
          commands::job::watch_failure(view.state)) {
    // Returns before the heading, so no frames are printed on this path, even if the view holds
    // some.
    return render_notice(buffer, services::daemon::daemon_failure_line(*failure), view.reason,
                         view.actions);
  }
  Rendered step = buffer.append(fmt::format("Watching job {}\n", view.job_id));
  // The loop does not break on a failed write; the checks on `step` keep the remaining frames from
  // writing.
  for (const commands::job::JobWatchFrameView& frame : view.frames) {
    std::vector<FieldRow> rows{{"State", humanize_machine_label(frame.state)},
                               {"Summary", frame.summary},
                               {"Signer", humanize_machine_label(frame.signer)}};
    push_row(rows, "Session", frame.signer_session_id);
    // Only a terminal frame gets this row; others omit it rather than saying "no".
    if (frame.terminal) rows.push_back({"Terminal", "yes"});
    if (step) step = render_paragraph(buffer, format_clock(frame.observed_at_unix));
    if (step) step = render_field_rows(buffer, rows);
  }
  // Explains an empty watch. Once any frame exists the reason is left out.
  if (step && view.frames.empty() && view.reason)
    step = render_paragraph(buffer, *view.reason);
  if (step) step = render_next_lines(buffer, view.actions);
  return step;
}

}  // namespace fenwold::output
