/*
 * Writes the human text of the create, view, list, history and cancel results into an output
 * buffer. Each form picks a title, gathers label and value rows, and then calls the shared block
 * helpers in the order the reader sees them. The result of the last write is carried in one
 * variable named step; a later write runs only while it holds success, so the first failure is
 * what the caller gets. The forms only read their views: readiness, issues and suggested commands
 * are settled before they run.
 */
#include "commands/order/order_family.hpp"

#include <fmt/format.h>

#include <utility>

#include "output/clock_texts.hpp"
#include "output/terminal_text.hpp"
#include "output/value_texts.hpp"

// The draft views: create, view, list, history and cancel, with the
// blocks they share.
namespace fenwold::commands::order {
namespace {

// An order without items still gets a line of its own, so the gap is visible. Both branches end
// with an empty line, which lets the caller append the next block directly.
output::Rendered render_order_items(output::OutputBuffer& buffer,
                                    const std::vector<OrderDraftItemView>& items) {
  if (items.empty()) {
    return buffer.append("items: no line items yet\n\n");
  }
  output::Table table{.headers = {"bin", "qty"}};
  for (const OrderDraftItemView& item : items) {
    table.rows.push_back({item.bin_id, std::to_string(item.bin_count)});
  }
  output::Rendered step = output::render_table(buffer, table);
  // The empty line is added only after the table was written; otherwise the table's failure is
  // returned unchanged.
  if (step) step = buffer.append("\n");
  return step;
}

// No issues means no output and a successful result, so callers can call this without testing the
// list first.
output::Rendered render_order_issues(output::OutputBuffer& buffer,
                                     const std::vector<OrderIssueView>& issues) {
  if (issues.empty()) {
    return {};
  }
  output::Rendered step = buffer.append("issues\n");
  for (const OrderIssueView& issue : issues) {
    // After a failed write the loop still runs to its end but writes nothing more, and the failure
    // stays in step.
    if (step) step = buffer.append(fmt::format("  {}  {}\n", issue.field, issue.message));
  }
  if (step) step = buffer.append("\n");
  return step;
}

// The job id and state are present for every job; the remaining rows come from optional values.
// The reason is free text, so it is kept out of the aligned rows and follows them on a line of its
// own.
output::Rendered render_order_job(output::OutputBuffer& buffer, const OrderJobView& job) {
  std::vector<output::OwnedPairRow> rows{{"job id", job.job_id},
                                         {"state", std::string(output::word_of(job.state))}};
  output::push_present(rows, "command", job.command);
  output::push_present(rows, "signer mode", job.signer_mode);
  output::push_present(rows, "signer session", job.signer_session_id);
  output::push_present(rows, "requested signer session", job.requested_signer_session_id);
  output::push_present(rows, "event id", job.event_id);
  output::push_present(rows, "event addr", job.event_addr);
  output::Rendered step = output::render_owned_pairs(buffer, "job", rows);
  if (step && job.reason) {
    step = buffer.append(fmt::format("job reason: {}\n", output::one_line_value(*job.reason)));
  }
  return step;
}

// Built like the job block, but it closes with the workflow's own source, which is separate from
// the source line of the whole view.
output::Rendered render_order_workflow(output::OutputBuffer& buffer,
                                       const OrderWorkflowView& workflow) {
  std::vector<output::OwnedPairRow> rows{{"state", std::string(output::word_of(workflow.state))},
                                         {"order id", workflow.order_id}};
  output::push_present(rows, "listing addr", workflow.listing_addr);
  output::push_present(rows, "validated listing event", workflow.validated_listing_event_id);
  output::push_present(rows, "root event id", workflow.root_event_id);
  output::push_present(rows, "last event id", workflow.last_event_id);
  output::Rendered step = output::render_owned_pairs(buffer, "workflow", rows);
  if (step && workflow.reason) {
    step = buffer.append(
        fmt::format("workflow reason: {}\n", output::one_line_value(*workflow.reason)));
  }
  if (step) step = buffer.append(fmt::format("workflow source: {}\n", workflow.source));
  return step;
}

// The draft's optional rows, shared by the create and view blocks.
template <class View>
void push_draft_rows(std::vector<output::OwnedPairRow>& rows, const View& view) {
  // Works on any view that has these five optional members under the same names, which both the
  // create view and the order view do. Renaming one of them in a single view stops this template
  // from compiling for it.
  output::push_present(rows, "listing", view.listing_lookup);
  output::push_present(rows, "listing addr", view.listing_addr);
  output::push_present(rows, "buyer account", view.buyer_account_id);
  output::push_present(rows, "buyer pubkey", view.buyer_pubkey);
  output::push_present(rows, "seller pubkey", view.seller_pubkey);
}

// The closing block of the create, list and history forms, and of the view form when the draft is
// missing or in error.
output::Rendered render_source_actions(output::OutputBuffer& buffer, std::string_view source,
                                       const std::vector<std::string>& actions) {
  output::Rendered step = buffer.append(fmt::format("source: {}\n", source));
  if (step) step = output::render_actions(buffer, actions);
  return step;
}

std::string listing_cell(const std::optional<std::string>& lookup,
                         const std::optional<std::string>& address) {
  // The key the buyer typed wins over the address: with the lookup "sf-tomatoes" and an address,
  // the cell reads "sf-tomatoes". With neither the cell is empty, which keeps the row's columns in
  // place.
  return lookup.value_or(address.value_or(""));
}

std::string list_title(const OrderListView& view) {
  // The switch has no default, so a compiler that warns about unhandled enumerators can point here
  // when a state is added.
  switch (view.state) {
    case OrderListState::degraded:
      return fmt::format("orders · {} local drafts with issues", view.count);
    case OrderListState::empty:
      return "orders · no local drafts";
    case OrderListState::ready:
      // A count of 1 reads "1 local draft", and a count of 2 reads "2 local drafts".
      return fmt::format("orders · {} local draft{}", view.count, view.count == 1 ? "" : "s");
  }
  // Reaching this is undefined behavior, so every state must return from the switch above.
  std::unreachable();
}

// Titles use the lookup as the user gave it, because a missing draft has no order id to show.
std::string cancel_title(const OrderCancelView& view) {
  switch (view.state) {
    case OrderCancelState::error:
      return fmt::format("order · {} cancel error", view.lookup);
    case OrderCancelState::missing:
      return fmt::format("order · {} missing", view.lookup);
    case OrderCancelState::unconfigured:
      return fmt::format("order · {} cancel unavailable", view.lookup);
    case OrderCancelState::not_submitted:
      return fmt::format("order · {} not submitted", view.lookup);
  }
  std::unreachable();
}

}  // namespace

}  // namespace fenwold::commands::order

namespace fenwold::output {

Rendered AlternativeForm<commands::order::OrderCreate>::render(
    OutputBuffer& buffer, const commands::order::OrderNewView& view) {
  // These three rows are shown for every new draft; the optional ones are appended after them, so
  // the order id and file stay on top.
  std::vector<OwnedPairRow> rows{
      {"order id", view.order_id},
      {"file", view.file},
      {"ready for submit", output::yes_no(view.ready_for_submit)}};
  commands::order::push_draft_rows(rows, view);
  Rendered step = buffer.append("order · draft created\n\n");
  if (step) step = render_owned_pairs(buffer, "draft", rows);
  // Items come before issues, so the reader sees what the draft holds before what it still lacks.
  if (step) step = commands::order::render_order_items(buffer, view.items);
  if (step) step = commands::order::render_order_issues(buffer, view.issues);
  if (step) step = commands::order::render_source_actions(buffer, view.source, view.actions);
  return step;
}

Rendered AlternativeForm<commands::order::OrderView>::render(
    OutputBuffer& buffer, const commands::order::OrderGetView& view) {
  // The draft's own state is in the title; the worker's order status is
  // shown with the workflow.
  Rendered step = buffer.append(
      view.state.own
          ? fmt::format("order · {} {}\n\n", view.lookup, platform::json::word_of(*view.state.own))
          : fmt::format("order · {}\n\n", view.lookup));
  // An absent own state compares unequal to both values, so an order carrying the worker's status
  // goes on to the full form.
  if (view.state.own == commands::order::OrderDraftState::error ||
      view.state.own == commands::order::OrderDraftState::missing) {
    // There is no draft to tabulate in these two states, so the form gives the reason, the file
    // when known, the source and the actions, and stops.
    if (step && view.reason) {
      step = buffer.append(fmt::format("{}\n\n", message_lines(*view.reason)));
    }
    if (step && view.file) step = buffer.append(fmt::format("file: {}\n", *view.file));
    if (step) step = commands::order::render_source_actions(buffer, view.source, view.actions);
    return step;
  }
  std::vector<OwnedPairRow> rows;
  output::push_present(rows, "order id", view.order_id);
  output::push_present(rows, "file", view.file);
  // Pushed without a test, so the readiness answer appears even when the order id and file are
  // absent.
  rows.push_back({"ready for submit", output::yes_no(view.ready_for_submit)});
  commands::order::push_draft_rows(rows, view);
  if (step) step = render_owned_pairs(buffer, "order", rows);
  if (step && view.updated_at_unix) {
    step = buffer.append(fmt::format("updated: {}\n", format_timestamp(*view.updated_at_unix)));
  }
  if (step) step = commands::order::render_order_items(buffer, view.items);
  // The job and the workflow are independent: either can be shown without the other, and an order
  // with neither goes straight from its items to its issues.
  if (step && view.job) step = commands::order::render_order_job(buffer, *view.job);
  if (step && view.workflow) step = commands::order::render_order_workflow(buffer, *view.workflow);
  if (step) step = commands::order::render_order_issues(buffer, view.issues);
  if (step) step = render_reason_source_actions(buffer, view.reason, view.source, view.actions);
  return step;
}

// The title follows the view's state while the body follows the list of orders, so whoever builds
// the view must keep the two in agreement.
Rendered AlternativeForm<commands::order::OrderList>::render(
    OutputBuffer& buffer, const commands::order::OrderListView& view) {
  Rendered step = buffer.append(commands::order::list_title(view) + "\n\n");
  if (view.orders.empty()) {
    if (step) step = buffer.append("no order drafts found\n\n");
  } else {
    Table table{.headers = {"order", "listing", "state", "ready", "job", "updated"}};
    for (const commands::order::OrderSummaryView& row : view.orders) {
      // The six cells must stay in the order of the headers above. The job cell shows the job's
      // state here, and is empty for a draft without a job.
      table.rows.push_back({row.id,
                            commands::order::listing_cell(row.listing_lookup, row.listing_addr),
                            std::string(platform::json::word_of(row.state)),
                            output::yes_no(row.ready_for_submit),
                            row.job ? std::string(output::word_of(row.job->state)) : "",
                            format_timestamp(row.updated_at_unix)});
    }
    if (step) step = render_table(buffer, table);
    if (step) step = buffer.append("\n");
  }
  if (step) step = commands::order::render_source_actions(buffer, view.source, view.actions);
  return step;
}

Rendered AlternativeForm<commands::order::OrderHistory>::render(
    OutputBuffer& buffer, const commands::order::OrderHistoryView& view) {
  // Ready and degraded share the counted title; only the empty state has its own. One order gives
  // "1 submitted order", three give "3 submitted orders".
  const std::string title = view.state == commands::order::OrderListState::empty
                                ? std::string("order history · no submitted orders")
                                : fmt::format("order history · {} submitted order{}", view.count,
                                              view.count == 1 ? "" : "s");
  Rendered step = buffer.append(title + "\n\n");
  if (view.orders.empty()) {
    // With no table to show, the reason is the body of the message and may span lines. Next to a
    // table it shrinks to a one-line note.
    if (step && view.reason) {
      step = buffer.append(fmt::format("{}\n\n", message_lines(*view.reason)));
    }
  } else {
    Table table{.headers = {"order", "listing", "state", "job", "submitted", "updated"}};
    for (const commands::order::OrderHistoryEntryView& entry : view.orders) {
      // Unlike the list form, the job cell holds the job's id. An entry without a job or a
      // submission time gets an empty cell, so later columns do not shift.
      table.rows.push_back(
          {entry.id, commands::order::listing_cell(entry.listing_lookup, entry.listing_addr),
           std::string(output::word_of(entry.state)), entry.job ? entry.job->job_id : "",
           entry.submitted_at_unix ? format_timestamp(*entry.submitted_at_unix) : "",
           format_timestamp(entry.updated_at_unix)});
    }
    if (step) step = render_table(buffer, table);
    if (step) step = buffer.append("\n");
    if (step && view.reason) {
      step = buffer.append(fmt::format("note: {}\n", one_line_value(*view.reason)));
    }
  }
  if (step) step = commands::order::render_source_actions(buffer, view.source, view.actions);
  return step;
}

Rendered AlternativeForm<commands::order::OrderCancel>::render(
    OutputBuffer& buffer, const commands::order::OrderCancelView& view) {
  // The lookup is known even when no draft was found, so it is the one row that does not depend on
  // the order.
  std::vector<OwnedPairRow> rows{{"lookup", view.lookup}};
  output::push_present(rows, "order id", view.order_id);
  Rendered step = buffer.append(commands::order::cancel_title(view) + "\n\n");
  if (step) step = render_owned_pairs(buffer, "order", rows);
  // A job is shown when the view has one, so the reader can see what the cancel request was about.
  if (step && view.job) step = commands::order::render_order_job(buffer, *view.job);
  if (step) step = render_reason_source_actions(buffer, view.reason, view.source, view.actions);
  return step;
}

}  // namespace fenwold::output
