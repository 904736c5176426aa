/*
 * Checks the helpers that farm drafts are built with: tag generation and checking, the choice
 * between competing values, the fate of publication records, and the texts shown to the user. Most
 * tests build a document in memory, change one field and ask again. Later expectations in a test
 * therefore depend on the assignments before them, and the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "commands/farm/farm_draft.hpp"
#include "fenwold_events_codec/d_tag.hpp"

namespace fenwold::commands::farm {

using services::farm::FarmConfigDocument;
using services::farm::FarmConfigScope;
using services::farm::FarmMissingField;
using services::farm::FarmPublicationStatus;

namespace {

constexpr const char* d_tag = "AAAAAAAAAAAAAAAAAAAAAA";

TEST(FarmDraftDTag, NewTagsAreWellFormedAndDistinct) {
  std::set<std::string> seen;
  // One time for all 500 tags, so their difference cannot come from the clock.
  const auto now = platform::clock::SystemClock().now();
  for (int index = 0; index < 500; ++index) {
    const std::string tag = generate_d_tag(now);
    // ASSERT ends the test at the first malformed tag instead of reporting up to 500 failures.
    ASSERT_EQ(tag.size(), 22u);
    ASSERT_TRUE(fenwold_events_codec::d_tag::is_d_tag_base64url(tag)) << tag;
    seen.insert(tag);
  }
  // The set drops duplicates, so a full count proves that no tag was repeated.
  EXPECT_EQ(seen.size(), 500u);
}

TEST(FarmDraftDTag, TagsOfAClockBeforeTheEpochDifferOnlyByTheCounter) {
  // A default TimePoint is the clock's epoch, so this time is negative. The check for ten leading
  // A's, each a zero in base64url, would fail if the negative count wrapped round to a huge
  // number.
  const auto before_epoch = platform::clock::TimePoint{} - std::chrono::seconds(1);
  const std::string first = generate_d_tag(before_epoch);
  const std::string second = generate_d_tag(before_epoch);
  EXPECT_NE(first, second);
  for (const std::string& tag : {first, second}) {
    EXPECT_TRUE(tag.starts_with("AAAAAAAAAA")) << tag;  // the time's high half, all zero
    EXPECT_TRUE(fenwold_events_codec::d_tag::is_d_tag_base64url(tag)) << tag;
  }
}

TEST(FarmDraftDTag, RequiredTagsAreTrimmedAndChecked) {
  // 22 base64url characters carry 132 bits and 16 bytes need 128, so the last four bits must be
  // zero. "w" stands for 48, a multiple of 16, and passes; "B" stands for 1 and fails. The third
  // case is one character short, and the fourth shows outer blanks being trimmed.
  const struct {
    std::string given;
    std::string expected;
  } cases[] = {
      {"  \t", "farm_d_tag must not be empty"},
      {"AAAAAAAAAAAAAAAAAAAAAB", "farm_d_tag must be a 22-character base64url identifier"},
      {"AAAAAAAAAAAAAAAAAAAAA", "farm_d_tag must be a 22-character base64url identifier"},
      {" AAAAAAAAAAAAAAAAAAAAAw ", "AAAAAAAAAAAAAAAAAAAAAw"},
  };
  for (const auto& entry : cases) {
    const auto tag = required_d_tag(entry.given);
    // `expected` holds either the tag or the error message, so one comparison covers both results.
    EXPECT_EQ(tag ? *tag : tag.error().message(), entry.expected);
  }
}

TEST(FarmDraftValues, EffectiveNameAndPlacePreferTheirFirstSource) {
  FarmConfigDocument document;
  // A blank text counts as missing, so the name falls through to the farm record and comes back
  // trimmed.
  document.profile.name = "  ";
  document.farm.name = " Hill Farm ";
  EXPECT_EQ(resolved_name(document), "Hill Farm");
  document.profile.name = " Dale ";
  EXPECT_EQ(resolved_name(document), "Dale");
  document.profile.name = "";
  document.farm.name = "\t";
  EXPECT_EQ(resolved_name(document), std::nullopt);

  // For the place, the listing defaults come first and the farm location second.
  document.listing_defaults.location.primary = " ";
  EXPECT_EQ(resolved_location_primary(document), std::nullopt);
  document.farm.location.emplace().primary = " Valley Road ";
  EXPECT_EQ(resolved_location_primary(document), "Valley Road");
  document.listing_defaults.location.primary = "Market Square";
  EXPECT_EQ(resolved_location_primary(document), "Market Square");

  // A non-blank argument wins, then a non-blank existing value, each trimmed. Blank on both sides
  // gives no value, not an empty string.
  const struct {
    std::optional<std::string> argument;
    std::optional<std::string> existing;
    std::optional<std::string> expected;
  } merges[] = {
      {" new ", "old", "new"},
      {"  ", " old ", "old"},
      {std::nullopt, " ", std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& merge : merges) {
    EXPECT_EQ(optional_arg_or_existing(merge.argument, merge.existing), merge.expected);
  }
}

TEST(FarmDraftValues, APublicationRecordStaysOnlyWithTheSameAccountAndTag) {
  FarmConfigDocument existing;
  existing.selection.account = "acct";
  existing.farm.d_tag = d_tag;
  existing.publication.profile_event_id = "e1";
  existing.publication.farm_published_at = 7;
  EXPECT_EQ(publication_for_document(&existing, "acct", d_tag), existing.publication);
  // This tag is well formed too and differs only in its last character, so the record is dropped
  // for the mismatch alone.
  EXPECT_EQ(publication_for_document(&existing, "acct", "AAAAAAAAAAAAAAAAAAAAAQ"),
            FarmPublicationStatus{});
  EXPECT_EQ(publication_for_document(&existing, "other", d_tag), FarmPublicationStatus{});
  // A null document means that there is no earlier draft, which gives an empty record.
  EXPECT_EQ(publication_for_document(nullptr, "acct", d_tag), FarmPublicationStatus{});

  // The farm half has a publish time but no event id, and the time alone is enough to count as
  // published.
  const auto view = publication_view(existing.publication);
  EXPECT_EQ(view.profile_state, FarmPublicationState::published);
  EXPECT_EQ(view.farm_state, FarmPublicationState::published);
  // A blank event id does not count as published, yet the view still hands it on unchanged.
  const auto blank = publication_view({.profile_event_id = " "});
  EXPECT_EQ(blank.profile_state, FarmPublicationState::not_published);
  EXPECT_EQ(blank.profile_event_id, " ");
}

TEST(FarmDraftValues, AFarmLocationIsMadeFromTheListingDefaultsWhenMissing) {
  FarmConfigDocument document;
  document.listing_defaults.location.primary = " Valley Road ";
  document.listing_defaults.location.region = "CA";
  document.listing_defaults.location.lat = 1.5;
  // The location is created from the defaults first and only then gets its city, so the copied
  // texts and the new one stand together.
  ensure_farm_location(document).city = "Hill";
  ASSERT_TRUE(document.farm.location);
  EXPECT_EQ(document.farm.location->primary, "Valley Road");
  EXPECT_EQ(document.farm.location->region, "CA");
  EXPECT_EQ(document.farm.location->city, "Hill");
  // A latitude alone makes no coordinates.
  EXPECT_FALSE(document.farm.location->gcs);
  // Once made, the farm location no longer follows the defaults, which is why a changed place has
  // to be written to both.
  document.listing_defaults.location.region = "NV";
  EXPECT_EQ(ensure_farm_location(document).region, "CA");
}

TEST(FarmDraftTexts, FieldValuesGapsAndNextSteps) {
  EXPECT_EQ(human_field_value(cli::FarmFieldArg::Delivery, "local_delivery"), "Local Delivery");
  EXPECT_EQ(human_field_value(cli::FarmFieldArg::Delivery, "shipping"), "Shipping");
  // Each underscore becomes its own space, so two in a row leave two spaces.
  EXPECT_EQ(human_field_value(cli::FarmFieldArg::Delivery, "a__b"), "A  B");
  EXPECT_EQ(human_field_value(cli::FarmFieldArg::City, "local_delivery"), "local_delivery");

  using enum FarmMissingField;
  // Name is given twice but yields one action, in the place where it first appeared.
  EXPECT_EQ(missing_field_actions({Name, DeliveryMethod, Name}),
            (std::vector<std::string>{"fenwold farm set name \"La Huerta Farm\"",
                                      "fenwold farm set delivery pickup"}));
  EXPECT_EQ(missing_field_labels({PrimaryLocation, Country}),
            (std::vector<std::string>{"Location", "Country"}));

  FarmConfigDocument document;
  document.farm.d_tag = d_tag;
  document.farm.name = "Hill";
  document.listing_defaults.location.primary = "Road";
  document.listing_defaults.location.country = "US";
  // The delivery method is still missing here, so publishing is not offered yet.
  EXPECT_EQ(farm_setup_actions(document), std::vector<std::string>{"fenwold farm check"});
  document.listing_defaults.delivery_method = "pickup";
  EXPECT_EQ(farm_setup_actions(document),
            (std::vector<std::string>{"fenwold farm check", "fenwold farm publish"}));
  // Nothing is missing, but publish would refuse the profile.
  document.profile.picture = "not a url";
  EXPECT_EQ(farm_setup_actions(document), std::vector<std::string>{"fenwold farm check"});
  document.profile.picture.reset();

  // The profile has no name, so the summary takes the one from the farm record. A missing public
  // key is carried through as absent.
  const auto summary = summary_view(FarmConfigScope::Workspace, "/f", document, std::nullopt);
  EXPECT_EQ(summary.scope, "workspace");
  EXPECT_EQ(summary.name, "Hill");
  EXPECT_EQ(summary.location_primary, "Road");
  EXPECT_EQ(summary.selected_account_pubkey, std::nullopt);
  EXPECT_EQ(missing_selected_account_setup_view().reason,
            "choose or create an account before setting up your farm");
}

}  // namespace
}  // namespace fenwold::commands::farm
