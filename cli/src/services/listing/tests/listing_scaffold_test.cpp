/*
 * Checks the draft a seller gets before filling anything in, and the tags that identify new
 * listings. The fixture points every configured path into an empty temporary folder and fixes the
 * clock, so results depend only on built-in defaults and the flags passed. The builder returns a
 * pair, the draft and a record of the farm defaults, and the tests look at both.
 */
#include "services/listing/authoring.hpp"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "services/account/accounts.hpp"
#include "fake_environment.hpp"
#include "fenwold/platform/fs/testing/temp_folder.hpp"
#include "fenwold_events_codec/d_tag.hpp"

namespace fenwold::services::listing {
namespace {

using fenwold::config::testing::FakeEnvironment;

// A seller nobody has set up yet: no account, no farm configuration.
class ListingScaffold : public ::testing::Test {
 protected:
  // Only path values are set; none of these files or folders is created, so lookups find nothing.
  // The clock is fixed at 1,700,000,000 seconds and 5 nanoseconds after the clock's zero point.
  ListingScaffold() {
    config_.paths.profile = "interactive_user";
    config_.paths.app_config_path = root_ / "config" / "config.toml";
    config_.account.store_path = root_ / "accounts" / "store.json";
    config_.account.secrets_dir = root_ / "secrets";
    config_.identity_path = root_ / "identity.json";
    environment_.set_clock.set(platform::clock::TimePoint{} +
                               std::chrono::nanoseconds(1'700'000'000'000'000'005));
  }

  // Members are initialised in declaration order, so the folder has to come before root_, which
  // takes its path from it.
  platform::fs::testing::TempFolder temp_;
  const std::filesystem::path root_ = temp_.path();
  fenwold::config::RuntimeConfig config_{};
  // Sets the host vault variable to "0" so that the outcome does not hang on the machine running
  // the test.
  FakeEnvironment environment_{
      {{std::string(services::account::host_vault_available_variable), "0"}}};
};

TEST_F(ListingScaffold, ANewDraftIsWrittenInTheFixedLayoutWithTheDefaults) {
  const auto built = build_listing_draft(config_, environment_, {});
  ASSERT_TRUE(built) << built.error().message();
  const auto& [draft, defaults] = *built;
  // The tag differs from run to run, so its form is checked here and its value is then spliced
  // into the expected text.
  EXPECT_TRUE(fenwold_events_codec::d_tag::is_d_tag_base64url(draft.listing.d_tag));
  // Required fields without a default are written as empty strings so the seller can see what to
  // fill in. The optional label, start, end, city, region and country have no value and therefore
  // no line.
  EXPECT_EQ(render_listing_draft(draft).value(),
            "# fenwold listing draft v1\n"
            "# this scaffold applies selected farm defaults and provided product inputs when "
            "available\n"
            "# review any remaining empty fields, then run `fenwold listing validate <file>`\n"
            "\n"
            "version = 1\n"
            "kind = \"listing_draft_v1\"\n"
            "\n"
            "[listing]\n"
            "d_tag = \"" + draft.listing.d_tag + "\"\n"
            "farm_d_tag = \"\"\n"
            "seller_pubkey = \"\"\n"
            "\n"
            "[product]\n"
            "key = \"\"\n"
            "title = \"\"\n"
            "category = \"\"\n"
            "summary = \"\"\n"
            "\n"
            "[primary_bin]\n"
            "bin_id = \"bin-1\"\n"
            "quantity_amount = \"1000\"\n"
            "quantity_unit = \"g\"\n"
            "price_amount = \"0.01\"\n"
            "price_currency = \"USD\"\n"
            "price_per_amount = \"1\"\n"
            "price_per_unit = \"g\"\n"
            "\n"
            "[inventory]\n"
            "available = \"1\"\n"
            "\n"
            "[availability]\n"
            "kind = \"status\"\n"
            "status = \"active\"\n"
            "\n"
            "[delivery]\n"
            "method = \"\"\n"
            "\n"
            "[location]\n"
            "primary = \"\"\n");
  EXPECT_EQ(defaults.action, "fenwold farm init");
  EXPECT_EQ(defaults.note,
            "selected farm draft not found; delivery, location, and farm defaults were left blank");
  // The missing seller is nullopt here but an empty string in the draft, whose seller_pubkey line
  // is always written in this layout.
  EXPECT_EQ(defaults.seller_pubkey, std::nullopt);
}

TEST_F(ListingScaffold, FlagsAreTakenAsGivenAndThePerUnitFollowsTheQuantityUnit) {
  // The spaces around the title must survive, as building does not trim. No per-unit is given: it
  // follows the quantity unit, so "kg" yields "kg" where the default draft has "g" for both.
  const ListingNewArgs args{.title = " Eggs ", .quantity_unit = "kg", .label = "dozen"};
  // Copies the draft out, because the returned pair lives only until the end of this statement and
  // a reference into it would dangle.
  const ListingDraftDocument draft = build_listing_draft(config_, environment_, args)->first;
  EXPECT_EQ(draft.product.title, " Eggs ");
  EXPECT_EQ(draft.primary_bin.quantity_unit, "kg");
  EXPECT_EQ(draft.primary_bin.price_per_unit, "kg");
  EXPECT_EQ(draft.primary_bin.label, "dozen");
}

// The clock stands still here, as two runs in one nanosecond would see it.
TEST_F(ListingScaffold, TagsMadeAtTheSameInstantStillDiffer) {
  // One reading is passed to both calls, so the difference between the tags has to come from
  // something other than the time.
  const platform::clock::TimePoint now = environment_.clock().now();
  const std::string first = generate_listing_d_tag(now);
  const std::string second = generate_listing_d_tag(now);
  EXPECT_NE(first, second);
  // Twenty-two characters is the length of 16 bytes in base64url without padding.
  EXPECT_EQ(first.size(), 22u);
  EXPECT_TRUE(fenwold_events_codec::d_tag::is_d_tag_base64url(second));
}

}  // namespace
}  // namespace fenwold::services::listing
