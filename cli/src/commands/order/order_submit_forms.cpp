#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "commands/job/job_forms.hpp"
#include "commands/order/order_forms.hpp"
#include "commands/sync/sync_forms.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "output/clock_texts.hpp"
#include "output/value_texts.hpp"

// The views that talk to the daemon: submit, watch, and submit --watch.
namespace fenwold::render {
namespace {

namespace text = platform::text;

// The trimmed first of the two values that is not blank.
std::optional<std::string> first_filled(const std::optional<std::string>& first,
                                        const std::optional<std::string>& second) {
  for (const auto* value : {&first, &second}) {
    if (*value && !text::is_blank(**value)) {
      return std::string(text::trim_white_space(**value));
    }
  }
  return std::nullopt;
}

void push_listing_buyer(std::vector<FieldRow>& rows, const domain::OrderSubmitView& view) {
  push_row(rows, "Listing", first_filled(view.listing_lookup, view.listing_addr));
  push_row(rows, "Buyer", first_filled(view.buyer_account_id, view.buyer_pubkey));
}

Rendered render_order_submit_section(OutputBuffer& buffer, const domain::OrderSubmitView& view) {
  std::vector<FieldRow> rows{{"ID", view.order_id}};
  push_listing_buyer(rows, view);
  constexpr std::array<std::string_view, 3> stateless{"unconfigured", "dry_run", "missing"};
  if (std::ranges::find(stateless, view.state) == stateless.end()) {
    rows.push_back({"State", humanize_machine_label(view.state)});
  }
  Rendered step = buffer.append("Order\n");
  if (step) step = render_field_rows(buffer, rows);
  return step;
}

Rendered render_submit_job(OutputBuffer& buffer, const domain::OrderJobView& job) {
  std::vector<FieldRow> rows{{"Job", job.job_id}, {"State", humanize_machine_label(job.state)}};
  push_row(rows, "Event", job.event_id);
  Rendered step = buffer.append("\nJob\n");
  if (step) step = render_field_rows(buffer, rows);
  return step;
}

Rendered render_watch_frames(OutputBuffer& buffer, const domain::OrderWatchView& view) {
  Rendered step = buffer.append(fmt::format("Watching order {}\n", view.order_id));
  for (const domain::OrderWatchFrameView& frame : view.frames) {
    std::vector<FieldRow> rows{{"State", humanize_machine_label(frame.state)},
                               {"Summary", frame.summary}};
    if (!text::is_blank(frame.signer_mode)) {
      rows.push_back({"Signer", humanize_machine_label(frame.signer_mode)});
    }
    push_row(rows, "Session", frame.signer_session_id);
    if (frame.terminal) rows.push_back({"Terminal", "yes"});
    if (step) step = buffer.append(fmt::format("\n{}\n", format_clock(frame.observed_at_unix)));
    if (step) step = render_field_rows(buffer, rows);
  }
  if (step && view.frames.empty() && view.reason) step = render_paragraph(buffer, *view.reason);
  return step;
}

std::vector<FieldRow> submit_details(const domain::OrderSubmitView& view, bool with_key) {
  std::vector<FieldRow> rows{{"Source", view.source}};
  push_row(rows, "Signer mode", view.signer_mode);
  push_row(rows, "Requested session", view.requested_signer_session_id);
  if (with_key) push_row(rows, "Idempotency key", view.idempotency_key);
  return rows;
}

std::string_view submit_watch_title(std::string_view state) {
  constexpr std::pair<std::string_view, std::string_view> titles[] = {
      {"error", "Order submit failed"},
      {"dry_run", "Dry run only"},
      {"missing", "Order draft not found"},
      {"unavailable", "Order submit unavailable"},
      {"deduplicated", "Order already in progress"},
      {"unconfigured", "Not ready yet"},
      {"already_submitted", "Order already submitted"},
  };
  for (const auto& [word, title] : titles) {
    if (state == word) return title;
  }
  return "Order submitted";
}

}  // namespace

Rendered AlternativeForm<domain::OrderSubmit>::render(OutputBuffer& buffer,
                                                     const domain::OrderSubmitView& view) {
  constexpr std::pair<std::string_view, std::string_view> refusals[] = {
      {"error", "Could not complete the command"},
      {"missing", "Not found"},
      {"unavailable", "Unavailable right now"},
  };
  for (const auto& [word, line] : refusals) {
    if (view.state == word) {
      Rendered step = buffer.append(fmt::format("{}\n", line));
      if (step && view.reason) step = render_paragraph(buffer, *view.reason);
      if (step) step = render_actions(buffer, view.actions);
      return step;
    }
  }
  if (view.state == "dry_run") {
    Rendered step = buffer.append("Dry run only\n\nOrder would be submitted.\n\n");
    if (step) step = render_order_submit_section(buffer, view);
    if (step) step = buffer.append("Nothing was written.\n");
    return step;
  }
  if (view.state == "unconfigured") {
    Rendered step = buffer.append("Not ready yet\n");
    if (step && view.reason) step = render_paragraph(buffer, *view.reason);
    if (step && !view.issues.empty()) {
      std::vector<FieldRow> rows;
      for (const domain::OrderIssueView& issue : view.issues) {
        rows.push_back({issue.field, issue.message});
      }
      step = buffer.append("\nNeeds attention\n");
      if (step) step = render_field_rows(buffer, rows);
    }
    if (step) step = render_next_lines(buffer, view.actions);
    return step;
  }
  const std::string_view title = view.state == "deduplicated"        ? "Order already in progress"
                                 : view.state == "already_submitted" ? "Order already submitted"
                                                                     : "Order submitted";
  Rendered step = buffer.append(fmt::format("{}\n\n", title));
  if (step) step = render_order_submit_section(buffer, view);
  if (step && view.job) step = render_submit_job(buffer, *view.job);
  if (step) step = render_next_lines(buffer, view.actions);
  return step;
}

std::vector<FieldRow> AlternativeForm<domain::OrderSubmit>::details(
    const domain::OrderSubmitView& view) {
  return submit_details(view, true);
}

std::optional<std::string> AlternativeForm<domain::OrderSubmit>::quiet_line(
    const domain::OrderSubmitView& view) {
  constexpr std::array<std::string_view, 4> taken{"accepted", "submitted", "deduplicated",
                                                  "already_submitted"};
  if (std::ranges::find(taken, view.state) == taken.end()) {
    return std::nullopt;
  }
  return fmt::format("Order submitted: {}", view.order_id);
}

Rendered AlternativeForm<domain::OrderSubmitWatch>::render(
    OutputBuffer& buffer, const domain::OrderSubmitWatchView& view) {
  const domain::OrderSubmitView& submit = view.submit;
  std::vector<FieldRow> rows{{"ID", submit.order_id},
                             {"State", humanize_machine_label(submit.state)}};
  push_listing_buyer(rows, submit);
  Rendered step = buffer.append(fmt::format("{}\n\nOrder\n", submit_watch_title(submit.state)));
  if (step) step = render_field_rows(buffer, rows);
  if (step && submit.job) step = render_submit_job(buffer, *submit.job);
  if (step) step = render_watch_frames(buffer, view.watch);
  if (step) step = render_next_lines(buffer, view.watch.actions);
  return step;
}

std::vector<FieldRow> AlternativeForm<domain::OrderSubmitWatch>::details(
    const domain::OrderSubmitWatchView& view) {
  return submit_details(view.submit, false);
}

Rendered AlternativeForm<domain::OrderWatch>::render(OutputBuffer& buffer,
                                                    const domain::OrderWatchView& view) {
  std::optional<std::string_view> line = watch_failure_line(view.state);
  if (view.state == "missing") line = "Not found";
  if (view.state == "not_submitted") line = "Not ready yet";
  if (line) {
    Rendered step = buffer.append(fmt::format("{}\n", *line));
    if (step && view.reason) step = render_paragraph(buffer, *view.reason);
    if (step) step = render_actions(buffer, view.actions);
    return step;
  }
  Rendered step = render_watch_frames(buffer, view);
  if (step) step = render_next_lines(buffer, view.actions);
  return step;
}

}  // namespace fenwold::render
