/*
 * Checks how a draft becomes a listing record and which field, message and line its problems are
 * given. Most tests start from `valid_draft`, change a little of it and render it with `text_of`,
 * so the expected line numbers follow the layout that `render_listing_draft` writes; a line added
 * to that layout shifts the numbers in all the tables. The later tests cover the line lookup on
 * its own, TOML reading errors, trade-rule failures and the decimal helpers.
 */
#include "services/listing/draft_canonical.hpp"

#include <string>

#include <gtest/gtest.h>

#include "services/listing/issue_lines.hpp"
#include "services/listing/validate_work.hpp"

namespace fenwold::services::listing {
namespace {

using fenwold_events::listing::FenwoldListingAvailability;
using fenwold_events::listing::FenwoldListingDeliveryMethod;
using fenwold_events::listing::FenwoldListingStatus;

const std::string listing_tag = "AAAAAAAAAAAAAAAAAAAAAA";
// 22 base64url characters hold 132 bits, four more than 16 bytes need, so the last character must
// leave those four at zero. `A` does and `B` does not, which is why the same tag ending in `B` is
// refused further down.
const std::string farm_tag = "BBBBBBBBBBBBBBBBBBBBBA";

// Accepted but untidy on purpose of the checks below: a padded title, `KG`, `usd`, and an empty
// label and city show what gets trimmed, converted or dropped.
ListingDraftDocument valid_draft() {
  return {.version = 1,
          .kind = "listing_draft_v1",
          .listing = {listing_tag, farm_tag, "ab12"},
          .product = {"eggs", " Eggs ", "Eggs", "Fresh eggs"},
          .primary_bin = {"bin-1", "1", "KG", "4.50", "usd", "1", "kg", ""},
          .inventory = {"25"},
          .availability = {"status", "active", std::nullopt, std::nullopt},
          .delivery = {"pickup"},
          .location = {"Springfield", "", "OR", std::nullopt}};
}

std::string text_of(const ListingDraftDocument& draft) {
  // `value()` throws if the draft cannot be rendered, so a test stops there and does not go on
  // with an empty text.
  return render_listing_draft(draft).value();
}

ListingValidationIssueView issue_of(const ListingDraftDocument& draft,
                                    const DraftFallbacks& fallbacks = {}) {
  // The text is rendered from the very draft being checked, so a reported line belongs to the
  // edited content.
  const auto result = canonicalize_draft(draft, text_of(draft), fallbacks);
  // An `ASSERT` cannot be used in a function that returns a value. On an unexpected success the
  // empty issue below is returned, so no error is read that is not there.
  EXPECT_FALSE(result);
  return result ? ListingValidationIssueView{} : result.error();
}

TEST(CanonicalizeDraft, BuildsTheListingRecord) {
  const ListingDraftDocument draft = valid_draft();
  const CanonicalListing canonical = canonicalize_draft(draft, text_of(draft), {}).value();
  EXPECT_EQ(canonical.listing_id, listing_tag);
  EXPECT_EQ(canonical.seller_pubkey, "ab12");
  EXPECT_EQ(canonical.farm_d_tag, farm_tag);
  const auto& listing = canonical.listing;
  EXPECT_EQ(listing.product.title, "Eggs");
  EXPECT_EQ(listing.product.summary, "Fresh eggs");
  // Asserted, because the lines below index the first bin.
  ASSERT_EQ(listing.bins.size(), 1u);
  // Amounts are brought to the canonical unit: 1 `KG` becomes 1000 grams.
  EXPECT_EQ(listing.bins[0].quantity.amount.to_string(), "1000");
  EXPECT_EQ(listing.bins[0].quantity.unit, fenwold_core::unit::FenwoldCoreUnit::MassG);
  EXPECT_EQ(listing.bins[0].price_per_canonical_unit.amount.currency.code(), "USD");
  // The price follows the same unit: 4.50 for 1 kg is 4.50 / 1000 = 0.0045 for each gram.
  EXPECT_EQ(listing.bins[0].price_per_canonical_unit.amount.amount.to_string(), "0.0045");
  // The draft's empty label becomes an absent one, as its empty city does below.
  EXPECT_EQ(listing.bins[0].display_label, std::nullopt);
  EXPECT_EQ(listing.availability,
            FenwoldListingAvailability(
                FenwoldListingAvailability::Status{FenwoldListingStatus::Active{}}));
  EXPECT_EQ(listing.delivery_method,
            FenwoldListingDeliveryMethod(FenwoldListingDeliveryMethod::Pickup{}));
  EXPECT_EQ(listing.location->city, std::nullopt);
  EXPECT_EQ(listing.location->region, "OR");
}

TEST(CanonicalizeDraft, BlankIdentitiesFallBackAndTheDraftsOwnWin) {
  ListingDraftDocument draft = valid_draft();
  const DraftFallbacks fallbacks{.seller_pubkey = "cafe", .farm_d_tag = "CCCCCCCCCCCCCCCCCCCCCQ"};
  // Fallbacks are given but the draft names its seller, so "ab12" stands.
  EXPECT_EQ(canonicalize_draft(draft, text_of(draft), fallbacks)->seller_pubkey, "ab12");
  // Spaces alone count as blank, just like the empty farm tag on the next line.
  draft.listing.seller_pubkey = "  ";
  draft.listing.farm_d_tag = "";
  const CanonicalListing canonical = canonicalize_draft(draft, text_of(draft), fallbacks).value();
  EXPECT_EQ(canonical.seller_pubkey, "cafe");
  EXPECT_EQ(canonical.farm_d_tag, "CCCCCCCCCCCCCCCCCCCCCQ");
  // The farm's key follows the resolved seller, so a fallback reaches both places.
  EXPECT_EQ(canonical.listing.farm.pubkey, "cafe");
}

// The first failing step, its field, message and line in the written layout.
TEST(CanonicalizeDraft, StopsAtTheFirstProblemWithItsFieldAndLine) {
  struct Case {
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*edit)(ListingDraftDocument&);
    DraftFallbacks fallbacks;
    std::string field;
    std::string message;
    std::optional<std::uint64_t> line;
  };
  // The first row breaks both version and kind and expects only the version, which fixes the order
  // of the checks. A fallback farm tag is held to the same rule as the draft's own and is reported
  // on the draft's line. A zero `price_per_amount` is reported under `price_per_unit`, and a
  // currency is refused when too short (`US`) as well as too long (`USDT`).
  const Case cases[] = {
      {[](auto& d) { d.version = 2; d.kind = "other"; }, {}, "version",
       "unsupported listing draft version `2`", 5},
      {[](auto& d) { d.kind = "Listing_Draft_V1"; }, {}, "kind",
       "unsupported listing draft kind `Listing_Draft_V1`", 6},
      {[](auto& d) { d.listing.d_tag = "short"; }, {}, "listing.d_tag",
       "listing d_tag must be a 22-character base64url identifier", 9},
      {[](auto& d) { d.listing.seller_pubkey = " "; }, {}, "listing.seller_pubkey",
       "missing seller_pubkey and no local account is selected", 11},
      {[](auto& d) { d.listing.farm_d_tag = ""; }, {}, "listing.farm_d_tag",
       "missing farm_d_tag and no selected farm config is available", 10},
      {[](auto& d) { d.listing.farm_d_tag = "BBBBBBBBBBBBBBBBBBBBBB"; }, {}, "listing.farm_d_tag",
       "farm_d_tag must be a 22-character base64url identifier", 10},
      {[](auto& d) { d.listing.farm_d_tag = ""; }, {.farm_d_tag = "BBBBBBBBBBBBBBBBBBBBA"},
       "listing.farm_d_tag", "farm_d_tag must be a 22-character base64url identifier", 10},
      {[](auto& d) { d.primary_bin.quantity_amount = "lots"; }, {}, "primary_bin.quantity_amount",
       "`primary_bin.quantity_amount` must be a valid decimal value", 21},
      {[](auto& d) { d.primary_bin.quantity_unit = "bunch"; }, {}, "primary_bin.quantity_unit",
       "`primary_bin.quantity_unit` must be a valid unit code", 22},
      {[](auto& d) { d.primary_bin.price_amount = "free"; }, {}, "primary_bin.price_amount",
       "`primary_bin.price_amount` must be a valid decimal value", 23},
      {[](auto& d) { d.primary_bin.price_currency = "US"; }, {}, "primary_bin.price_currency",
       "`primary_bin.price_currency` must be a valid ISO currency code", 24},
      {[](auto& d) { d.primary_bin.price_currency = "USDT"; }, {}, "primary_bin.price_currency",
       "`primary_bin.price_currency` must be a valid ISO currency code", 24},
      {[](auto& d) { d.primary_bin.price_per_amount = "0"; }, {}, "primary_bin.price_per_unit",
       "invalid primary_bin price definition: PerQuantityZero", 26},
      {[](auto& d) { d.inventory.available = "some"; }, {}, "inventory.available",
       "`inventory.available` must be a valid decimal value", 29},
      {[](auto& d) { d.availability = {"", "", std::nullopt, std::nullopt}; }, {},
       "availability.status", "missing availability status", std::nullopt},
      {[](auto& d) { d.availability.kind = "Window"; }, {}, "availability.kind",
       "unsupported availability kind `Window`", 31},
      {[](auto& d) { d.delivery.method = "  "; }, {}, "delivery.method", "missing delivery method",
       36},
  };
  for (const Case& item : cases) {
    // A fresh draft for each row keeps one edit from leaking into the next.
    ListingDraftDocument draft = valid_draft();
    item.edit(draft);
    const auto issue = issue_of(draft, item.fallbacks);
    EXPECT_EQ(issue.field, item.field) << item.message;
    EXPECT_EQ(issue.message, item.message);
    EXPECT_EQ(issue.line, item.line) << item.message;
  }
}

TEST(CanonicalizeDraft, ReadsWordsLeniently) {
  ListingDraftDocument draft = valid_draft();
  // The spaces are trimmed but case still counts: the table above refuses `Listing_Draft_V1`.
  draft.kind = "  listing_draft_v1 ";
  // With kind and status blank, a start time alone is read as a window, here from 5 with no end.
  // With no times either, the table above expects a missing status.
  draft.availability = {"", "", 5, std::nullopt};
  // Trimmed but not lowercased, so "Pickup" misses the known word `pickup` and is kept as an
  // `Other` method.
  draft.delivery.method = " Pickup ";
  auto listing = canonicalize_draft(draft, text_of(draft), {})->listing;
  EXPECT_EQ(listing.availability,
            FenwoldListingAvailability(FenwoldListingAvailability::Window{5, std::nullopt}));
  EXPECT_EQ(listing.delivery_method,
            FenwoldListingDeliveryMethod(FenwoldListingDeliveryMethod::Other{"Pickup"}));
  // The same holds for the status: "Active" is not `active`, and is kept as it was written.
  draft.availability = {"status", "Active", std::nullopt, std::nullopt};
  draft.delivery.method = "local_delivery";
  listing = canonicalize_draft(draft, text_of(draft), {})->listing;
  EXPECT_EQ(listing.availability, FenwoldListingAvailability(FenwoldListingAvailability::Status{
                                      FenwoldListingStatus::Other{"Active"}}));
  EXPECT_EQ(listing.delivery_method,
            FenwoldListingDeliveryMethod(FenwoldListingDeliveryMethod::LocalDelivery{}));
}

std::string with_crlf(std::string_view lf) {
  std::string crlf;
  for (char character : lf) {
    // Expects text with bare line feeds; one that already had CRLF endings would get a second
    // carriage return.
    if (character == '\n') crlf += '\r';
    crlf += character;
  }
  return crlf;
}

TEST(IssueLines, CrlfAndLfTextsGiveTheSameLines) {
  const std::string lf = text_of(valid_draft());
  const std::string crlf = with_crlf(lf);
  for (std::string_view field : {"version", "kind", "listing.d_tag", "inventory.available",
                                 "availability.kind", "location.primary"}) {
    EXPECT_EQ(line_for_field(lf, field), line_for_field(crlf, field)) << field;
  }
  // Checks a real number as well, since the loop above would also pass if both lookups found
  // nothing.
  EXPECT_EQ(line_for_field(crlf, "location.primary"), 39u);
  // A field the lookup has no line for gives no value, even though the draft sets a product key.
  EXPECT_EQ(line_for_field(crlf, "product.key"), std::nullopt);
}

// A reading error points at the same line whichever ending the lines have,
// for a syntax fault as for a key or value the reading rules refuse.
TEST(IssueLines, TomlErrorsPointAtTheSameLineWithEitherEnding) {
  struct Case {
    std::string_view from;
    std::string_view to;
    std::uint64_t line;
  };
  const Case cases[] = {
      {"available = \"25\"", "available = ", 29},
      {"title = \" Eggs \"", "title = 5", 15},
      {"category = \"Eggs\"\n", "category = \"Eggs\"\ncolour = \"brown\"\n", 17},
      {"summary = \"Fresh eggs\"\n", "", 13},
      {"method = \"pickup\"\n", "method = \"pickup\"\nmethod = \"shipping\"\n", 37},
      {"region = \"OR\"\n", "region = \"OR\"\nregion2 = [\n", 42},
  };
  for (const Case& item : cases) {
    std::string lf = text_of(valid_draft());
    // If the rendered layout no longer contains `from`, `find` gives `npos` and `replace` throws,
    // so an outdated row cannot pass unnoticed.
    lf.replace(lf.find(item.from), item.from.size(), item.to);
    const std::string crlf = with_crlf(lf);
    const auto lf_error = parse_listing_draft(lf);
    const auto crlf_error = parse_listing_draft(crlf);
    // Asserted, because the error is read below and exists only if parsing failed.
    ASSERT_FALSE(lf_error) << item.to;
    ASSERT_FALSE(crlf_error) << item.to;
    EXPECT_EQ(toml_error_line(lf, lf_error.error()), item.line) << item.to;
    EXPECT_EQ(toml_error_line(crlf, crlf_error.error()), item.line) << item.to;
    // The positions agree too, although every earlier line is one byte longer in the CRLF text.
    EXPECT_EQ(crlf_error.error().position(), lf_error.error().position()) << item.to;
  }
}

TEST(IssueLines, NeedlesFollowTheWrittenLayout) {
  const std::string moved = "farm_d_tag = \"x\"\nd_tag = \"y\"\n";
  EXPECT_EQ(line_for_field(moved, "listing.d_tag"), 1u);
  const std::string tight = "kind=\"x\"\n[availability]\nkind = \"status\"\n";
  EXPECT_EQ(line_for_field(tight, "kind"), 3u);
  EXPECT_EQ(line_for_field(tight, "availability.kind"), 2u);
  EXPECT_EQ(line_for_field("", "version"), std::nullopt);
}

// Each trade-rule failure is pinned to its draft field; the fixed messages
// replace the rule's own text, the others keep it, and the listing as a
// whole has no line.
TEST(TradeRuleIssues, NameTheDraftFieldAndItsLine) {
  namespace rule = fenwold_events::trade::listing_validation_error;
  using fenwold_events::trade::FenwoldTradeListingValidationError;
  const std::string text = text_of(valid_draft());
  struct Case {
    FenwoldTradeListingValidationError error;
    std::string field;
    std::string message;  // empty: the error's own text
    std::optional<std::uint64_t> line;
  };
  // Rows with an empty message expect the rule's own text, which the comparison below takes from
  // the error itself. An invalid kind and a missing price belong to no single field, so they fall
  // to "listing" without a line.
  const Case cases[] = {
      {rule::InvalidKind{30402}, "listing", "", std::nullopt},
      {rule::InvalidSeller{}, "listing.seller_pubkey",
       "listing author does not match the farm pubkey", 11},
      {rule::MissingTitle{}, "product.title", "missing listing title", 15},
      {rule::MissingDescription{}, "product.summary", "missing listing description", 17},
      {rule::MissingProductType{}, "product.category", "missing listing product type", 16},
      {rule::MissingPrimaryBin{}, "primary_bin.bin_id", "", 20},
      {rule::MissingPrice{}, "listing", "", std::nullopt},
      {rule::InvalidPrice{}, "primary_bin.price_amount", "invalid listing price", 23},
      {rule::InvalidInventory{}, "inventory.available", "", 29},
      {rule::MissingAvailability{}, "availability.status", "missing listing availability", 33},
      {rule::MissingLocation{}, "location.primary", "missing listing location", 39},
      {rule::MissingDeliveryMethod{}, "delivery.method", "missing listing delivery method", 36},
  };
  for (const Case& item : cases) {
    // Gets only the error and the draft's text, so the line has to come from a lookup in that
    // text.
    const ListingValidationIssueView issue = issue_from_trade_validation(item.error, text);
    EXPECT_EQ(issue.field, item.field) << item.error.message();
    EXPECT_EQ(issue.message, item.message.empty() ? item.error.message() : item.message);
    EXPECT_EQ(issue.line, item.line) << item.field;
  }
}

TEST(DecimalHelpers, TrimAndNormalise) {
  // Blanks, trailing zeros and a bare decimal point all go, so " 12.0 " reads "12".
  EXPECT_EQ(trim_decimal_string(" 12.0 "), "12");
  // Text that is no number is trimmed and handed back, not refused.
  EXPECT_EQ(trim_decimal_string(" lots "), "lots");
  EXPECT_TRUE(parse_decimal_string(" 40 ", "x"));
  // The second argument is the name used in the message, so a command can put its own argument
  // there in place of a draft field.
  EXPECT_EQ(parse_decimal_string("forty", "`sell restock <available>`").error().message(),
            "`sell restock <available>` must be a valid decimal value");
}

}  // namespace
}  // namespace fenwold::services::listing
