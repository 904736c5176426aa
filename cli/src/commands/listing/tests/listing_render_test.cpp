/*
 * Checks the text that people see for listing mutations and for draft validation. Each test builds
 * a view by hand, renders it through the normal output path and compares the text, so no
 * configuration, replica or file is involved. The dry run view serves as the base that the title
 * cases copy and alter.
 */
#include <string>

#include <gtest/gtest.h>

#include "commands/listing/listing_family.hpp"
#include "output/family_output.hpp"
#include "output/human_output.hpp"

namespace fenwold::output {
namespace {

// Alternative can't be deduced from the nested view_type, so callers have to name it. The outcome
// is fixed at Success, even for a view that describes a failure, because only the text is under
// test.
template <class Alternative>
std::string human(typename Alternative::view_type view) {
  const FamilyOutput<AlternativeList<Alternative>> output{Alternative{std::move(view)},
                                                         CommandOutcome::Success};
  // Without the trace, no command name is shown.
  return human_output(output, output::Verbosity::Normal, {}).value();
}

// The address repeats values set elsewhere in the view: event kind 30402, author `ab` and d tag
// `L` joined by colons. Change them together.
services::listing::ListingMutationView dry_run_publish() {
  return {.state = services::listing::ListingMutationState::dry_run,
          .operation = "publish",
          .source = "daemon bridge · durable write plane",
          .file = "eggs.toml",
          .listing_id = "L",
          .listing_addr = "30402:ab:L",
          .seller_pubkey = "ab",
          .event_kind = 30402,
          .dry_run = true,
          .reason = "dry run requested; daemon publish skipped",
          .event = services::listing::ListingMutationEventView{.kind = 30402,
                                                               .author = "ab",
                                                               .content = "# Eggs",
                                                               .tags = {{"d", "L"}},
                                                               .event_addr = "30402:ab:L"},
          .actions = {"fenwold listing publish eggs.toml"}};
}

TEST(ListingForms, MutationShowsTheTitleWordPreviewsAndNextSteps) {
  // Values line up two spaces after the longest key: `listing id` has 10 characters, so values
  // start 12 in and `file` is followed by 8 spaces. The view's source is set but doesn't appear in
  // this text.
  EXPECT_EQ(human<commands::listing::ListingMutation>(dry_run_publish()),
            "listing · publish dry run\n\n"
            "listing\n  file        eggs.toml\n  listing id  L\n  event addr  30402:ab:L\n\n"
            "dry run requested; daemon publish skipped\n\n"
            "event preview\n  {\n    \"kind\": 30402,\n    \"author\": \"ab\",\n"
            "    \"content\": \"# Eggs\",\n    \"tags\": [\n      [\n        \"d\",\n"
            "        \"L\"\n      ]\n    ],\n    \"event_addr\": \"30402:ab:L\"\n  }\n\n"
            "Next\n  fenwold listing publish eggs.toml\n");
  struct Case {
    std::string state;
    std::string operation;
    std::string title;
  };
  // The title doesn't always repeat the state's word: `published` reads as completed and `failed`
  // as unavailable, while `accepted` and `unconfigured` stay as they are.
  const Case cases[] = {{"published", "publish", "listing · publish completed"},
                        {"failed", "update", "listing · update unavailable"},
                        {"accepted", "archive", "listing · archive accepted"},
                        {"unconfigured", "publish", "listing · publish unconfigured"}};
  for (const Case& item : cases) {
    services::listing::ListingMutationView view = dry_run_publish();
    // The copy keeps dry_run set to true, so these cases also show that the title follows the
    // state and not that flag.
    view.state = services::listing::ListingMutationStatus::of_word(item.state);
    view.operation = item.operation;
    view.event.reset();
    // The blank line is part of the prefix, so a title with extra words after the expected ones
    // would fail.
    EXPECT_TRUE(human<commands::listing::ListingMutation>(view).starts_with(item.title + "\n\n"));
  }
}

TEST(ListingForms, ValidateListsTheIssueWithItsLine) {
  const services::listing::ListingValidateView invalid{
      .state = services::listing::ListingValidateState::invalid,
      .source = "local draft · local first",
      .file = "eggs.toml",
      .valid = false,
      .listing_id = "L",
      .issues = {{"product.title", "missing listing title", 15},
                 {"listing", "invalid listing contract: x", std::nullopt}},
      .actions = {"edit eggs.toml", "fenwold account new"}};
  // The rows under validation are aligned, but issues aren't: each message follows its field after
  // two spaces, whatever the field's length.
  EXPECT_EQ(human<commands::listing::ListingValidate>(invalid),
            "listing · invalid\n\nvalidation\n  file        eggs.toml\n  status      needs edits\n"
            "  listing id  L\n\nissues\n  product.title  missing listing title (line 15)\n"
            "  listing  invalid listing contract: x\n\nNext\n  edit eggs.toml\n"
            "  fenwold account new\n");
}

}  // namespace
}  // namespace fenwold::output
