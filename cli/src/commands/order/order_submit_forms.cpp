/*
 * Renders the outcomes of submit, watch and submit --watch as text. The submit and watch forms
 * first ask whether the state calls for a short notice; otherwise the forms write their blocks in
 * turn, such as title, order, job, watch frames and next steps. A status holds either one of the
 * command's own states in `own` or, with `own` empty, a reported word, and the helpers treat the
 * two cases apart. Each step is tested before the next is written, so output ends at the first
 * failure.
 */
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "commands/order/order_family.hpp"
#include "services/daemon/daemon_failure.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "output/clock_texts.hpp"
#include "output/value_texts.hpp"

// The views that talk to the daemon: submit, watch, and submit --watch.
namespace fenwold::commands::order {
namespace {

namespace text = platform::text;

// The trimmed first of the two values that is not blank.
std::optional<std::string> first_filled(const std::optional<std::string>& first,
                                        const std::optional<std::string>& second) {
  // Pointers avoid copying the optionals. A blank first value counts as absent: "  " and " addr-1
  // " give "addr-1", and two blank or absent values give nothing.
  for (const auto* value : {&first, &second}) {
    if (*value && !text::is_blank(**value)) {
      return std::string(text::trim_white_space(**value));
    }
  }
  return std::nullopt;
}

// The lookup text wins over the listing address, and the account id over the public key; the
// second of each pair is used only when the first is absent or blank.
void push_listing_buyer(std::vector<output::FieldRow>& rows, const OrderSubmitView& view) {
  output::push_row(rows, "Listing", first_filled(view.listing_lookup, view.listing_addr));
  output::push_row(rows, "Buyer", first_filled(view.buyer_account_id, view.buyer_pubkey));
}

// Whether the Order block shows the state; the title says it for the rest.
bool shows_state_row(const OrderSubmitStatus& state) {
  using State = OrderSubmitState;
  // The title for a reported word is just "Order submitted", so this row is what shows the word
  // itself.
  if (!state.own) return true;
  // There is no default case, so a new state must be added by hand: falling out of the switch
  // reaches std::unreachable, which is undefined behaviour. The same holds for the other state
  // switches below.
  switch (*state.own) {
    case State::unconfigured:
    case State::dry_run:
    case State::missing:
      return false;
    case State::error:
    case State::unavailable:
    case State::deduplicated:
    case State::already_submitted:
      return true;
  }
  std::unreachable();
}

// Writes no blank line ahead of "Order", so the caller must end its title with one.
output::Rendered render_order_submit_section(output::OutputBuffer& buffer,
                                             const OrderSubmitView& view) {
  std::vector<output::FieldRow> rows{{"ID", view.order_id}};
  push_listing_buyer(rows, view);
  if (shows_state_row(view.state)) {
    rows.push_back({"State", output::humanize_machine_label(output::word_of(view.state))});
  }
  output::Rendered step = buffer.append("Order\n");
  if (step) step = output::render_field_rows(buffer, rows);
  return step;
}

// Starts with its own blank line, unlike the Order block, so it can follow that block directly.
output::Rendered render_submit_job(output::OutputBuffer& buffer, const OrderJobView& job) {
  std::vector<output::FieldRow> rows{
      {"Job", job.job_id}, {"State", output::humanize_machine_label(output::word_of(job.state))}};
  output::push_row(rows, "Event", job.event_id);
  output::Rendered step = buffer.append("\nJob\n");
  if (step) step = output::render_field_rows(buffer, rows);
  return step;
}

// Each frame is its clock time as a paragraph, then its rows. Signer is left out when blank, and
// Terminal appears only on a frame marked terminal. After a failed write the loop still builds
// rows but writes nothing more.
output::Rendered render_watch_frames(output::OutputBuffer& buffer, const OrderWatchView& view) {
  output::Rendered step = buffer.append(fmt::format("Watching order {}\n", view.order_id));
  for (const OrderWatchFrameView& frame : view.frames) {
    std::vector<output::FieldRow> rows{{"State", output::humanize_machine_label(frame.state)},
                                       {"Summary", frame.summary}};
    if (!text::is_blank(frame.signer)) {
      rows.push_back({"Signer", output::humanize_machine_label(frame.signer)});
    }
    output::push_row(rows, "Session", frame.signer_session_id);
    if (frame.terminal) rows.push_back({"Terminal", "yes"});
    if (step) step = output::render_paragraph(buffer, output::format_clock(frame.observed_at_unix));
    if (step) step = output::render_field_rows(buffer, rows);
  }
  // The reason is printed only when there are no frames, where the heading would otherwise stand
  // alone.
  if (step && view.frames.empty() && view.reason)
    step = output::render_paragraph(buffer, *view.reason);
  return step;
}

// The caller passes with_key as false for submit --watch, whose details leave out the idempotency
// key.
std::vector<output::FieldRow> submit_details(const OrderSubmitView& view, bool with_key) {
  std::vector<output::FieldRow> rows{{"Source", view.source}};
  output::push_row(rows, "Signer mode", view.signer_mode);
  output::push_row(rows, "Requested session", view.requested_signer_session_id);
  if (with_key) output::push_row(rows, "Idempotency key", view.idempotency_key);
  return rows;
}

// The plain submit form gets here only with deduplicated, already_submitted or a reported word,
// since it returns earlier for the other states. The submit --watch form has no such early returns
// and relies on this for whatever state it is given.
std::string_view submit_watch_title(const OrderSubmitStatus& state) {
  using State = OrderSubmitState;
  if (!state.own) return "Order submitted";
  switch (*state.own) {
    case State::error:
      return "Order submit failed";
    case State::dry_run:
      return "Dry run only";
    case State::missing:
      return "Order draft not found";
    case State::unavailable:
      return "Order submit unavailable";
    case State::deduplicated:
      return "Order already in progress";
    case State::unconfigured:
      return "Not ready yet";
    case State::already_submitted:
      return "Order already submitted";
  }
  std::unreachable();
}

// The one line of a submit that was refused, or none.
std::optional<std::string_view> refusal_line(const OrderSubmitStatus& state) {
  using State = OrderSubmitState;
  using Failure = services::daemon::DaemonFailureState;
  // No line means that the caller goes on to a fuller layout. unavailable also covers a job the
  // daemon answered as failed, so that view becomes a notice without a Job block, and its job id
  // is found in the view's actions.
  if (!state.own) return std::nullopt;
  switch (*state.own) {
    case State::error:
      return services::daemon::daemon_failure_line(Failure::error);
    case State::missing:
      return "Not found";
    case State::unavailable:
      return services::daemon::daemon_failure_line(Failure::unavailable);
    case State::dry_run:
    case State::unconfigured:
    case State::deduplicated:
    case State::already_submitted:
      return std::nullopt;
  }
  std::unreachable();
}

// The one line of a watch that stopped before it watched, or none.
std::optional<std::string_view> watch_stop_line(const OrderWatchStatus& state) {
  using State = OrderWatchState;
  using Failure = services::daemon::DaemonFailureState;
  // A reported word, like `watching`, gives no line, so the frames are rendered.
  if (!state.own) return std::nullopt;
  switch (*state.own) {
    case State::missing:
      return "Not found";
    case State::not_submitted:
      return "Not ready yet";
    case State::unconfigured:
      return services::daemon::daemon_failure_line(Failure::unconfigured);
    case State::unavailable:
      return services::daemon::daemon_failure_line(Failure::unavailable);
    case State::error:
      return services::daemon::daemon_failure_line(Failure::error);
    case State::watching:
      return std::nullopt;
  }
  std::unreachable();
}

// The daemon's job statuses of an order it has taken.
constexpr std::array<std::string_view, 2> taken_job_statuses{"accepted", "submitted"};

}  // namespace

}  // namespace fenwold::commands::order

namespace fenwold::output {

Rendered AlternativeForm<commands::order::OrderSubmit>::render(
    OutputBuffer& buffer, const commands::order::OrderSubmitView& view) {
  // Has to come first: error, missing and unavailable return here, and the layouts below have no
  // handling of their own for them.
  if (std::optional<std::string_view> line = commands::order::refusal_line(view.state)) {
    return render_notice(buffer, *line, view.reason, view.actions);
  }
  // An empty `own` compares unequal to any state, so a reported word passes this test and the next
  // and reaches the general layout.
  if (view.state.own == commands::order::OrderSubmitState::dry_run) {
    Rendered step = buffer.append("Dry run only\n\nOrder would be submitted.\n\n");
    if (step) step = commands::order::render_order_submit_section(buffer, view);
    if (step) step = buffer.append("Nothing was written.\n");
    return step;
  }
  if (view.state.own == commands::order::OrderSubmitState::unconfigured) {
    Rendered step = buffer.append("Not ready yet\n");
    if (step && view.reason) step = render_paragraph(buffer, *view.reason);
    // Each issue becomes a row with its field as the label, and the heading is skipped when there
    // are none.
    if (step && !view.issues.empty()) {
      std::vector<FieldRow> rows;
      for (const commands::order::OrderIssueView& issue : view.issues) {
        rows.push_back({issue.field, issue.message});
      }
      step = buffer.append("\nNeeds attention\n");
      if (step) step = render_field_rows(buffer, rows);
    }
    if (step) step = render_next_lines(buffer, view.actions);
    return step;
  }
  Rendered step =
      buffer.append(fmt::format("{}\n\n", commands::order::submit_watch_title(view.state)));
  if (step) step = commands::order::render_order_submit_section(buffer, view);
  if (step && view.job) step = commands::order::render_submit_job(buffer, *view.job);
  if (step) step = render_next_lines(buffer, view.actions);
  return step;
}

std::vector<FieldRow> AlternativeForm<commands::order::OrderSubmit>::details(
    const commands::order::OrderSubmitView& view) {
  return commands::order::submit_details(view, true);
}

std::optional<std::string> AlternativeForm<commands::order::OrderSubmit>::quiet_line(
    const commands::order::OrderSubmitView& view) {
  // True when the daemon has the order, from this run or an earlier one. For ord_demo, the
  // reported word "accepted" gives "Order submitted: ord_demo", and so does the state
  // already_submitted; a word such as "failed", or a dry run, gives no line.
  const bool taken =
      view.state.own
          ? *view.state.own == commands::order::OrderSubmitState::deduplicated ||
                *view.state.own == commands::order::OrderSubmitState::already_submitted
          : std::ranges::find(commands::order::taken_job_statuses, view.state.reported_word) !=
                commands::order::taken_job_statuses.end();
  if (!taken) {
    return std::nullopt;
  }
  return fmt::format("Order submitted: {}", view.order_id);
}

Rendered AlternativeForm<commands::order::OrderSubmitWatch>::render(
    OutputBuffer& buffer, const commands::order::OrderSubmitWatchView& view) {
  const commands::order::OrderSubmitView& submit = view.submit;
  // Builds its own rows instead of calling render_order_submit_section, which hides the state in
  // some cases; here it is shown in all of them.
  std::vector<FieldRow> rows{{"ID", submit.order_id},
                             {"State", humanize_machine_label(word_of(submit.state))}};
  commands::order::push_listing_buyer(rows, submit);
  Rendered step = buffer.append(
      fmt::format("{}\n\nOrder\n", commands::order::submit_watch_title(submit.state)));
  if (step) step = render_field_rows(buffer, rows);
  if (step && submit.job) step = commands::order::render_submit_job(buffer, *submit.job);
  if (step) step = commands::order::render_watch_frames(buffer, view.watch);
  // The next steps are the watch's; those of the submit are not printed in this form.
  if (step) step = render_next_lines(buffer, view.watch.actions);
  return step;
}

std::vector<FieldRow> AlternativeForm<commands::order::OrderSubmitWatch>::details(
    const commands::order::OrderSubmitWatchView& view) {
  return commands::order::submit_details(view.submit, false);
}

Rendered AlternativeForm<commands::order::OrderWatch>::render(
    OutputBuffer& buffer, const commands::order::OrderWatchView& view) {
  // Without this check a watch that never began would print the "Watching order" heading.
  if (std::optional<std::string_view> line = commands::order::watch_stop_line(view.state)) {
    return render_notice(buffer, *line, view.reason, view.actions);
  }
  Rendered step = commands::order::render_watch_frames(buffer, view);
  if (step) step = render_next_lines(buffer, view.actions);
  return step;
}

}  // namespace fenwold::output
