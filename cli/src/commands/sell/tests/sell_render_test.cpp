/*
 * Compares the complete human-readable text of sell views with expected strings, so a change in
 * wording, spacing or block order fails here. Views are filled by hand and sent through the output
 * layer, with no draft file or listing service involved. Together the cases show which fields each
 * form prints and which it leaves out.
 */
#include <string>

#include <gtest/gtest.h>

#include "commands/sell/sell_family.hpp"
#include "output/family_output.hpp"
#include "output/human_output.hpp"

namespace fenwold::output {
namespace {

// Wraps one view in a family output that has a single alternative and renders it at normal
// verbosity. The alternative must be named at the call, since it cannot be deduced from the view
// type nested in it.
template <class Alternative>
std::string human(typename Alternative::view_type view) {
  const FamilyOutput<AlternativeList<Alternative>> output{Alternative{std::move(view)},
                                                         CommandOutcome::Success};
  // Without the trace, no command name is shown.
  return human_output(output, output::Verbosity::Normal, {}).value();
}

TEST(SellForms, DraftViewsSpeakInSentences) {
  const commands::sell::SellAddView added{
      .state = commands::sell::SellAddState::draft_saved,
      .source = "local draft · local first",
      .file = "eggs.toml",
      .product_key = "eggs",
      .title = "Eggs",
      .offer = "dozen",
      .price = "4.5 USD/dozen",
      .stock = "1 available",
      .reason =
          "selected farm draft not found; delivery, location, and farm defaults were left blank",
      .actions = {"fenwold sell check eggs.toml", "fenwold account create", "fenwold farm init"}};
  // Values line up two blanks after the longest label of their block: "Listing" has 7 letters, so
  // they start in column 9 after the indent. Unset farm and delivery fields give no row, and the
  // reason becomes a paragraph of its own.
  EXPECT_EQ(
      human<commands::sell::SellAdd>(added),
      "Listing draft saved\n\nThe draft is local until you publish it.\n\n"
      "Draft\n  File     eggs.toml\n  Listing  eggs\n  Title    Eggs\n  Offer    dozen\n"
      "  Price    4.5 USD/dozen\n  Stock    1 available\n\n"
      "selected farm draft not found; delivery, location, and farm defaults were left blank\n\n"
      "Next\n  fenwold sell check eggs.toml\n  fenwold account create\n  fenwold farm init\n");

  // The location is set but blank, and is expected to vanish just like an unset field. The
  // delivery method is shown as words, "local_delivery" turning into "Local Delivery".
  const commands::sell::SellShowView shown{.state = commands::sell::SellShowState::ready,
                                           .source = "s",
                                           .file = "eggs.toml",
                                           .product_key = "eggs",
                                           .delivery_method = "local_delivery",
                                           .location_primary = " ",
                                           .actions = {"fenwold sell check eggs.toml"}};
  EXPECT_EQ(human<commands::sell::SellShow>(shown),
            "Listing draft\n\nDraft\n  File      eggs.toml\n  Listing   eggs\n"
            "  Delivery  Local Delivery\n\nNext\n  fenwold sell check eggs.toml\n");

  // Of each issue only the field and message are printed; the number after them does not appear,
  // nor does the file outside the suggestions.
  const commands::sell::SellCheckView invalid{
      .state = commands::sell::SellCheckState::invalid,
      .source = "s",
      .file = "eggs.toml",
      .valid = false,
      .issues = {{"product.title", "missing listing title", 15}},
      .actions = {"fenwold sell show eggs.toml", "Edit the draft file and run the command again"}};
  EXPECT_EQ(human<commands::sell::SellCheck>(invalid),
            "Draft needs changes\n\n  product.title  missing listing title\n\nNext\n"
            "  fenwold sell show eggs.toml\n  Edit the draft file and run the command again\n");

  // The label and value of the change form a block ahead of the draft's. Each block is aligned by
  // itself, so "Stock" is followed by two blanks and "File" by five.
  const commands::sell::SellDraftMutationView restocked{
      .state = commands::sell::SellDraftMutationState::updated,
      .operation = "restock",
      .source = "s",
      .file = "eggs.toml",
      .product_key = "eggs",
      .changed_label = "Stock",
      .changed_value = "12 available",
      .actions = {"fenwold sell check eggs.toml", "fenwold sell update eggs.toml"}};
  EXPECT_EQ(human<commands::sell::SellDraftMutation>(restocked),
            "Draft updated\n\nChanged\n  Stock  12 available\n\nDraft\n  File     eggs.toml\n"
            "  Listing  eggs\n\nNext\n  fenwold sell check eggs.toml\n"
            "  fenwold sell update eggs.toml\n");
}

// The same view type serves publish, update and pause; the state picks the form, and the operation
// picks the verb and some of the rows.
TEST(SellForms, MutationHeadlinesFollowTheState) {
  commands::sell::SellMutationView view{.state = services::listing::ListingMutationState::dry_run,
                                        .operation = "publish",
                                        .source = "s",
                                        .file = "eggs.toml",
                                        .product_key = "eggs",
                                        .listing_addr = "30402:ab:L",
                                        .dry_run = true,
                                        .publish_mode = "runtime_bridge",
                                        .reason = "dry run requested; daemon publish skipped",
                                        .actions = {"fenwold sell publish eggs.toml"}};
  // A dry run prints neither the reason nor the suggested action, although both are set, and ends
  // with a fixed sentence instead.
  EXPECT_EQ(human<commands::sell::SellMutation>(view),
            "Dry run only\n\nListing would be published.\n\nListing\n  File          eggs.toml\n"
            "  Listing       eggs\n  Address       30402:ab:L\n  Publish mode  Runtime bridge\n\n"
            "Nothing was written.\n");
  // Only the operation changes, yet the publish mode row goes too. With "Publish mode" gone the
  // longest label is "Listing", so the value column moves from 14 to 9.
  view.operation = "pause";
  EXPECT_EQ(human<commands::sell::SellMutation>(view),
            "Dry run only\n\nListing would be paused.\n\nListing\n  File     eggs.toml\n"
            "  Listing  eggs\n  Address  30402:ab:L\n\nNothing was written.\n");

  // Assigning a whole new view also resets fields not named here, so the dry run flag and reason
  // of the earlier case do not leak in.
  view = {.state = services::listing::ListingMutationStatus::of_word("published"),
          .operation = "update",
          .source = "s",
          .file = "eggs.toml",
          .product_key = "eggs",
          .listing_addr = "30402:ab:L",
          .publish_mode = "runtime_bridge",
          .job_id = "job-1",
          .job_status = "published",
          .actions = {"fenwold market view eggs"}};
  // The headline follows the operation, not the status word "published". The publish mode is set
  // but is not shown for an update.
  EXPECT_EQ(human<commands::sell::SellMutation>(view),
            "Listing updated\n\nListing\n  File     eggs.toml\n  Listing  eggs\n"
            "  Address  30402:ab:L\n\nJob\n  State  published\n  Job    job-1\n\n"
            "Next\n  fenwold market view eggs\n");

  // File and address are filled in to show that this form leaves them out and prints just the
  // reason and the next commands.
  view = {.state = services::listing::ListingMutationState::unavailable,
          .operation = "publish",
          .source = "s",
          .file = "eggs.toml",
          .listing_addr = "a",
          .reason = "daemon publish job failed before relay delivery completed",
          .actions = {"fenwold job get job-1", "fenwold rpc status"}};
  EXPECT_EQ(human<commands::sell::SellMutation>(view),
            "Unavailable right now\n\ndaemon publish job failed before relay delivery completed\n\n"
            "Next\n  fenwold job get job-1\n  fenwold rpc status\n");
}

}  // namespace
}  // namespace fenwold::output
