/*
 * Pins down the exact text shown for farm publish, show and setup results. Views are filled by
 * hand and rendered through `human`, so no config file or daemon takes part. Most comparisons
 * cover the whole text, which makes column padding, blank lines and section order part of what is
 * checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/farm/farm_family.hpp"
#include "output/human_output.hpp"

namespace fenwold::output {
namespace {

using commands::farm::FarmPublishComponentView;

std::string human(const commands::farm::FarmOutput& output,
                  output::Verbosity verbosity = output::Verbosity::Normal) {
  // None of these renders the trace, which alone shows a command name.
  const auto text = human_output(output, verbosity, {});
  // The message is evaluated only when the check fails, so error() is not called on a good result.
  // After a failure the empty string lets the caller's own comparison still run and report.
  EXPECT_TRUE(text.has_value()) << text.error().message();
  return text.value_or("");
}

// The base case for the publish test, which changes single members of a fresh copy.
commands::farm::FarmPublishView dry_run_view() {
  const FarmPublishComponentView profile{
      .state = commands::farm::FarmPublishComponentState::not_submitted,
      .rpc_method = "bridge.profile.publish",
      .event_kind = 0,
      .reason = "not submitted"};
  // Starts as a copy, so the state and reason stay equal to the profile's and only the method,
  // kind and address differ.
  FarmPublishComponentView farm = profile;
  farm.rpc_method = "bridge.farm.publish";
  farm.event_kind = 30340;
  // Made of the event kind, the public key and the farm tag used elsewhere in this view.
  farm.event_addr = "30340:ab:AAAAAAAAAAAAAAAAAAAAAA";
  return {.state = commands::farm::FarmPublishState::dry_run,
          .source = "daemon bridge · durable write plane",
          .scope = "user",
          .path = "/h/farm.toml",
          .config_present = true,
          .dry_run = true,
          .selected_account_id = "ab",
          .selected_account_pubkey = "ab",
          .farm_d_tag = "AAAAAAAAAAAAAAAAAAAAAA",
          .profile = profile,
          .farm = farm,
          .reason = "dry run requested; daemon farm publish skipped",
          .actions = {"fenwold farm publish --scope user"}};
}

TEST(FarmForms, APublishShowsBothComponentsAndLiftsItsSource) {
  // Values line up within each section, two spaces after its longest label: "account pubkey" sets
  // the column in the first section, "rpc method" in the other two. The source is absent from this
  // text.
  const std::string expected_body =
      "farm publish · dry_run\n\n"
      "farm\n  scope           user\n  path            /h/farm.toml\n  account id      ab\n"
      "  account pubkey  ab\n  farm d_tag      AAAAAAAAAAAAAAAAAAAAAA\n  dry run         yes\n\n"
      "profile\n  state       not_submitted\n  rpc method  bridge.profile.publish\n"
      "  event kind  0\n  reason      not submitted\n\n"
      "farm record\n  state       not_submitted\n  rpc method  bridge.farm.publish\n"
      "  event kind  30340\n  event addr  30340:ab:AAAAAAAAAAAAAAAAAAAAAA\n"
      "  reason      not submitted\n\n"
      "dry run requested; daemon farm publish skipped\n\n"
      "Next\n  fenwold farm publish --scope user\n";
  EXPECT_EQ(human(commands::farm::FarmPublish{dry_run_view()}), expected_body);
  const std::string verbose =
      human(commands::farm::FarmPublish{dry_run_view()}, output::Verbosity::Verbose);
  // Verbose output must keep the normal text as its beginning and add the source after it.
  EXPECT_TRUE(verbose.starts_with(expected_body)) << verbose;
  EXPECT_NE(verbose.find("Source  daemon bridge · durable write plane"), std::string::npos)
      << verbose;

  // Without a reason the row disappears and the next section follows after one blank line, while
  // an event kind of 0 is still shown. The profile stays "not_submitted" although the whole is
  // "published", so its state is printed as given and not derived.
  commands::farm::FarmPublishView bare = dry_run_view();
  bare.profile.reason.reset();
  bare.state = commands::farm::FarmPublishState::published;
  EXPECT_NE(human(commands::farm::FarmPublish{bare})
                .find("profile\n  state       not_submitted\n  rpc method  bridge.profile.publish\n"
                      "  event kind  0\n\nfarm record\n"),
            std::string::npos);
}

TEST(FarmForms, AStoredDraftShowsItsEffectiveValues) {
  // The blank profile name gives way to the farm's, and the about text and place come from the
  // farm record because the other source has none. "Display name" is followed by three spaces: two
  // of padding and one from the stored value. The account is not shown.
  commands::farm::FarmConfigDocumentView document;
  document.selection = {"user", "acct", "AAAAAAAAAAAAAAAAAAAAAA"};
  document.profile.name = " ";
  document.profile.display_name = " Hill ";  // shown as stored, less trailing blanks
  document.farm.name = "Hill Farm";
  document.farm.about = "Eggs";
  document.farm.location.emplace().primary = "Valley Road";
  document.listing_defaults.delivery_method = "local_delivery";
  commands::farm::FarmGetView view{
      .state = commands::farm::FarmGetState::ready, .config_present = true, .document = document};
  EXPECT_EQ(human(commands::farm::FarmShow{view}),
            "Farm draft\n\nFarm\n  Name          Hill Farm\n  Display name   Hill\n"
            "  About         Eggs\n  Place         Valley Road\n  Delivery      Local Delivery\n"
            "  Scope         user\n  Farm tag      AAAAAAAAAAAAAAAAAAAAAA\n");

  // The summary's unset members get no row, so the column shrinks to fit "Scope". The reason comes
  // before the farm section, and the actions appear last under "Next".
  commands::farm::FarmSetupView saved{
      .state = commands::farm::FarmSetupState::saved,
      .config = commands::farm::FarmConfigSummaryView{.scope = "user", .name = "Hill Farm"},
      .reason = "The farm draft is local until you publish it.",
      .actions = {"fenwold farm check"}};
  EXPECT_EQ(human(commands::farm::FarmSetup{saved}),
            "Farm draft saved\n\nThe farm draft is local until you publish it.\n\n"
            "Farm\n  Name   Hill Farm\n  Scope  user\n\nNext\n  fenwold farm check\n");
}

}  // namespace
}  // namespace fenwold::output
