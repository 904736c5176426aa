/*
 * Turns the views of the `sell` commands into terminal text. Each render gathers label and value
 * rows from its view, then appends a headline, the blocks and the closing lines to the shared
 * buffer. The result of the latest append is kept in `step` and tested before the next one, so the
 * first failure stops the output and is what the caller gets back. The blocks must be appended in
 * reading order, since the buffer is only ever added to.
 */
#include "commands/sell/sell_forms.hpp"

#include <fmt/format.h>

#include <utility>

#include "commands/sell/sell_family.hpp"
#include "output/terminal_text.hpp"
#include "output/value_texts.hpp"

namespace fenwold::commands::sell {

namespace {

// An absent delivery method stays absent, so the caller can hand the result to push_row just like
// the view's other optional values.
std::optional<std::string> humanized(const std::optional<std::string>& delivery_method) {
  if (!delivery_method) return std::nullopt;
  return output::humanize_delivery_method(*delivery_method);
}

// The "Listing" block of a dry run and of a publication.
output::Rendered render_listing_block(output::OutputBuffer& buffer, const SellMutationView& view) {
  // File comes from a plain string and is listed at once; the optional product key goes through
  // push_row.
  std::vector<output::OwnedPairRow> rows{{"File", view.file}};
  output::push_row(rows, "Listing", view.product_key);
  rows.push_back({"Address", view.listing_addr});
  // The mode is shown for a publish only: an update or pause that carries a publish_mode prints no
  // such row.
  if (view.operation == "publish" && view.publish_mode) {
    output::push_row(rows, "Publish mode", publish_mode_label(*view.publish_mode));
  }
  return output::render_owned_pairs(buffer, "Listing", rows);
}

// The headline of a mutation that did not reach the daemon, or none.
std::string_view failure_headline(const services::listing::ListingMutationStatus& state) {
  using State = services::listing::ListingMutationState;
  // Without a state of its own the mutation has no failure headline, and the caller goes on to the
  // job output.
  if (!state.own) return {};
  switch (*state.own) {
    case State::error:
      return "Something went wrong";
    case State::unavailable:
      return "Unavailable right now";
    case State::unconfigured:
      return "Not ready yet";
    // These two are not failures. The empty headline sends them back to the SellMutation render,
    // which has a branch for dry_run and treats deduplicated like a finished mutation.
    case State::dry_run:
    case State::deduplicated:
      return {};
  }
  // The switch has no default, so a new enumerator needs a case here; reaching this line is
  // undefined behaviour.
  std::unreachable();
}

// Picks the wording that fits the operation, with `other` for a word it doesn't know. For "pause"
// the dry run gets "paused" and prints "Listing would be paused."; the real run gets "Listing
// paused". The returned view points into the caller's text, here string literals.
std::string_view operation_word(std::string_view operation, std::string_view paused,
                                std::string_view published, std::string_view updated,
                                std::string_view other) {
  if (operation == "pause") return paused;
  if (operation == "publish") return published;
  if (operation == "update") return updated;
  return other;
}

}  // namespace

std::string publish_mode_label(std::string_view mode) {
  return mode == "runtime_bridge" ? "Runtime bridge" : std::string(mode);
}

}  // namespace fenwold::commands::sell

namespace fenwold::output {

// Splits the draft in two: what describes the offer goes under "Draft", while farm, delivery and
// place go under "Defaults".
Rendered AlternativeForm<commands::sell::SellAdd>::render(OutputBuffer& buffer,
                                                          const commands::sell::SellAddView& view) {
  std::vector<OwnedPairRow> draft{{"File", view.file}};
  push_row(draft, "Listing", view.product_key);
  push_row(draft, "Title", view.title);
  push_row(draft, "Offer", view.offer);
  push_row(draft, "Price", view.price);
  push_row(draft, "Stock", view.stock);
  std::vector<OwnedPairRow> defaults;
  push_row(defaults, "Farm", view.farm_name);
  push_row(defaults, "Delivery", commands::sell::humanized(view.delivery_method));
  push_row(defaults, "Place", view.location_primary);
  Rendered step = buffer.append(
      "Listing draft saved\n\nThe draft is local until you publish it.\n\n");
  if (step) step = render_owned_pairs(buffer, "Draft", draft);
  // All three defaults are optional, so the block is left out when none gave a row; otherwise its
  // heading would stand over nothing.
  if (step && !defaults.empty()) step = render_owned_pairs(buffer, "Defaults", defaults);
  if (step && view.reason) step = buffer.append(message_lines(*view.reason) + "\n\n");
  if (step) step = output::render_next_lines(buffer, view.actions);
  return step;
}

// Unlike the output of `sell add`, this one lists the category and keeps delivery and place in the
// single "Draft" block.
Rendered AlternativeForm<commands::sell::SellShow>::render(
    OutputBuffer& buffer, const commands::sell::SellShowView& view) {
  std::vector<OwnedPairRow> draft{{"File", view.file}};
  push_row(draft, "Listing", view.product_key);
  push_row(draft, "Title", view.title);
  push_row(draft, "Category", view.category);
  push_row(draft, "Offer", view.offer);
  push_row(draft, "Price", view.price);
  push_row(draft, "Stock", view.stock);
  push_row(draft, "Delivery", commands::sell::humanized(view.delivery_method));
  push_row(draft, "Place", view.location_primary);
  Rendered step = buffer.append("Listing draft\n\n");
  if (step) step = render_owned_pairs(buffer, "Draft", draft);
  if (step && view.reason) step = buffer.append(message_lines(*view.reason) + "\n\n");
  if (step) step = output::render_next_lines(buffer, view.actions);
  return step;
}

// Chooses the text by view.valid, not by view.state. A valid draft shows its identity rows, an
// invalid one its issues, and both end with the next actions.
Rendered AlternativeForm<commands::sell::SellCheck>::render(
    OutputBuffer& buffer, const commands::sell::SellCheckView& view) {
  Rendered step;
  if (view.valid) {
    std::vector<OwnedPairRow> draft{{"File", view.file}};
    push_row(draft, "Listing", view.product_key);
    push_row(draft, "Seller", view.seller_pubkey);
    push_row(draft, "Farm", view.farm_ref);
    step = buffer.append("Draft looks ready\n\n");
    if (step) step = render_owned_pairs(buffer, "Draft", draft);
  } else {
    // Each issue becomes a row of field and message, in the order the check reported them.
    std::vector<FieldRow> issues;
    for (const services::listing::ListingValidationIssueView& issue : view.issues) {
      issues.push_back({issue.field, issue.message});
    }
    step = buffer.append("Draft needs changes\n\n");
    if (step) step = render_message_rows(buffer, issues);
  }
  if (step) step = output::render_next_lines(buffer, view.actions);
  return step;
}

// Shows the one changed value first and the draft it belongs to second, for example "Price" with
// its new text. The same layout serves reprice and restock because the view brings its own label.
Rendered AlternativeForm<commands::sell::SellDraftMutation>::render(
    OutputBuffer& buffer, const commands::sell::SellDraftMutationView& view) {
  const OwnedPairRow changed[] = {{view.changed_label, view.changed_value}};
  std::vector<OwnedPairRow> draft{{"File", view.file}};
  push_row(draft, "Listing", view.product_key);
  const bool dry_run = view.state == commands::sell::SellDraftMutationState::dry_run;
  Rendered step =
      buffer.append(dry_run ? "Dry run only\n\nDraft would be updated.\n\n" : "Draft updated\n\n");
  if (step) step = render_owned_pairs(buffer, "Changed", changed);
  if (step) step = render_owned_pairs(buffer, "Draft", draft);
  // A dry run closes with this sentence in place of the next actions, so view.actions is not
  // printed then.
  if (step)
    step = dry_run ? buffer.append("Nothing was written.\n")
                   : output::render_next_lines(buffer, view.actions);
  return step;
}

// The order of the tests matters: failures leave first with a notice, then the dry run, and what
// remains is reported as done. Only the failure notice prints view.reason.
Rendered AlternativeForm<commands::sell::SellMutation>::render(
    OutputBuffer& buffer, const commands::sell::SellMutationView& view) {
  if (const std::string_view headline = commands::sell::failure_headline(view.state);
      !headline.empty()) {
    return render_notice(buffer, headline, view.reason, view.actions);
  }
  // An empty `own` compares unequal to dry_run, so no separate check for a value is needed.
  if (view.state.own == services::listing::ListingMutationState::dry_run) {
    Rendered step = buffer.append(
        fmt::format("Dry run only\n\nListing would be {}.\n\n",
                    commands::sell::operation_word(view.operation, "paused", "published", "updated",
                                                   "changed")));
    if (step) step = commands::sell::render_listing_block(buffer, view);
    if (step) step = buffer.append("Nothing was written.\n");
    return step;
  }
  // A mutation may come back without job details; with no row gathered here, the "Job" block is
  // skipped below.
  std::vector<OwnedPairRow> job;
  push_row(job, "State", view.job_status);
  push_row(job, "Job", view.job_id);
  push_row(job, "Event", view.event_id);
  // The last wording is the fallback, so an operation other than pause, publish or update also
  // reads "Listing updated".
  Rendered step =
      buffer.append(fmt::format("{}\n\n", commands::sell::operation_word(
                                              view.operation, "Listing paused", "Listing published",
                                              "Listing updated", "Listing updated")));
  if (step) step = commands::sell::render_listing_block(buffer, view);
  if (step && !job.empty()) step = render_owned_pairs(buffer, "Job", job);
  if (step) step = output::render_next_lines(buffer, view.actions);
  return step;
}

}  // namespace fenwold::output
