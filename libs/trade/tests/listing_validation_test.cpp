/*
 * Checks the rules a listing must meet after it has been decoded, and the order in which they are
 * applied. Events go through validate_listing_event, while validate_listing_for_seller takes a
 * listing with a seller and a kind and reports failures as contract errors. The table spoils a
 * valid event through its tags, its author or kind, or a JSON listing in its content, and expects
 * the message of the first broken rule.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fenwold/platform/json/json.hpp>
#include <fenwold_events_codec/listing/encode.hpp>

#include "fenwold_trade/listing/publish.hpp"
#include "fenwold_trade/listing/validation.hpp"
#include "listing_support.hpp"

namespace fenwold_trade {
namespace {

using namespace listing_support;
using listing::publish::validate_listing_for_seller;
using listing::validation::validate_listing_event;

// Encodes the listing for the given kind and wraps the parts in an event whose author is the
// seller, so the author check passes for listings of that farm.
fenwold_events::FenwoldNostrEvent encoded_event(const FenwoldListing& listing,
                                                std::uint32_t kind = 30403) {
  auto parts = fenwold_events_codec::listing::encode::to_wire_parts_with_kind(listing, kind);
  EXPECT_TRUE(parts) << parts.error().message();
  return listing_event(parts->tags, kind, parts->content);
}

TEST(ListingValidation, EncodedListingPassesWithItsPrimaryFigures) {
  FenwoldListing listing = valid_listing();
  listing.d_tag = listing_d_tag;
  // Bin B holds -1 and the listing still passes, because the quantity rule looks at the primary
  // bin. The same amount in bin A is refused in the table below.
  listing.bins.push_back(bin("B", "-1", FenwoldCoreUnit::Each, "1"));
  listing.bins.front().quantity.label = "tray";
  const auto validated = validate_listing_event(encoded_event(listing));
  ASSERT_TRUE(validated) << validated.error().message();
  EXPECT_EQ(validated->listing_id, listing_d_tag);
  // The address is the event's kind, the seller and the d tag joined by colons. The kind is 30403
  // here because that is the default of encoded_event.
  EXPECT_EQ(validated->listing_addr, "30403:" + seller + ":" + listing_d_tag);
  EXPECT_EQ(validated->seller_pubkey, seller);
  EXPECT_EQ(validated->title, "Eggs");
  EXPECT_EQ(validated->description, "Fresh eggs");
  // Category and key are both "eggs" in this listing, so this line does not show which was used;
  // the fallback test below does.
  EXPECT_EQ(validated->product_type, "eggs");
  EXPECT_EQ(validated->primary_bin_id, "A");
  EXPECT_EQ(validated->quantity, (fenwold_core::quantity::FenwoldCoreQuantity{
                                     dec("500"), FenwoldCoreUnit::MassG, "tray"}));
  EXPECT_EQ(validated->price,
            (fenwold_core::money::FenwoldCoreMoney{dec("0.01"), currency("USD")}));
  EXPECT_EQ(validated->price_unit, FenwoldCoreUnit::MassG);
  EXPECT_EQ(validated->inventory_available, dec("10"));
  EXPECT_EQ(validated->listing, listing);
}

TEST(ListingValidation, SellerCheckPassesAndReportsFailuresAsContractErrors) {
  const auto validated = validate_listing_for_seller(valid_listing(), seller, 30402);
  ASSERT_TRUE(validated) << validated.error().message();
  EXPECT_EQ(validated->listing_addr, "30402:" + seller + ":" + listing_d_tag);

  // The seller argument stands in the place of an event's author and must equal the farm's key.
  const auto other_seller = validate_listing_for_seller(valid_listing(), "someone", 30402);
  ASSERT_FALSE(other_seller);
  EXPECT_EQ(other_seller.error().message(),
            "invalid listing contract: listing author does not match farm pubkey");

  const auto wrong_kind = validate_listing_for_seller(valid_listing(), seller, 30404);
  ASSERT_FALSE(wrong_kind);
  // The wording differs from the event check, which reports the same kind as "invalid listing
  // kind: 30404".
  EXPECT_EQ(wrong_kind.error().message(), "invalid listing contract: invalid event kind: 30404");

  FenwoldListing untitled = valid_listing();
  untitled.product.title = "  ";
  const auto no_title = validate_listing_for_seller(untitled, seller, 30402);
  ASSERT_FALSE(no_title);
  EXPECT_EQ(no_title.error().message(), "invalid listing contract: missing listing title");
}

TEST(ListingValidation, ProductTypeFallsBackToTheKey) {
  TagList tags = valid_tags();
  // A category of spaces counts as missing, so the key is used, trimmed from " produce " to
  // "produce".
  set_tag(tags, "category", {"category", " "});
  tags.push_back({"key", " produce "});
  const auto validated = validate_listing_event(listing_event(tags));
  ASSERT_TRUE(validated) << validated.error().message();
  EXPECT_EQ(validated->product_type, "produce");
}

// One row of the table: spoil may change any part of the event, and message is the full error text
// expected.
struct ValidationFailure {
  const char* name;
  std::function<void(fenwold_events::FenwoldNostrEvent&)> spoil;
  const char* message;
};

// The rules in their order; rows that break two rules get the first.
TEST(ListingValidation, RefusesTheFirstBrokenRule) {
  // Puts a changed listing into the content as JSON and leaves the tags valid. This brings states
  // to the rules that the tag decoder would refuse earlier, such as a primary bin in kg or an id
  // naming no bin. change is captured by value because the returned lambda runs later, in the
  // loop.
  const auto content_listing = [](std::function<void(FenwoldListing&)> change) {
    return [change](fenwold_events::FenwoldNostrEvent& e) {
      FenwoldListing listing = valid_listing();
      change(listing);
      e.content = fenwold::platform::json::to_json_compact(listing);
    };
  };
  const std::vector<ValidationFailure> cases{
      {"kind 30404 with broken tags",
       [](auto& e) {
         // The empty tag list could not be decoded either, so the message proves that the kind is
         // checked first.
         e.kind = 30404;
         e.tags.clear();
       },
       "invalid listing kind: 30404"},
      {"tags that do not decode", [](auto& e) { drop_tag(e.tags, "d"); },
       "invalid listing data: missing required tag: d"},
      {"author other than the farm", [](auto& e) { e.author = "someone"; },
       "listing author does not match farm pubkey"},
      {"title of spaces and no location",
       [](auto& e) {
         // Both the title and the location are broken, and the title is reported because its rule
         // comes earlier.
         set_tag(e.tags, "title", {"title", "  "});
         drop_tag(e.tags, "location");
       },
       "missing listing title"},
      {"no summary", [](auto& e) { drop_tag(e.tags, "summary"); },
       "missing listing description"},
      {"summary of spaces", [](auto& e) { set_tag(e.tags, "summary", {"summary", " "}); },
       "missing listing description"},
      {"no category nor key", [](auto& e) { drop_tag(e.tags, "category"); },
       "missing listing product type"},
      {"content without bins", content_listing([](FenwoldListing& l) { l.bins.clear(); }),
       "missing listing bins"},
      {"content primary id naming no bin",
       content_listing([](FenwoldListing& l) { l.primary_bin_id = "Z"; }),
       "missing primary listing bin"},
      {"content bin id with spaces",
       content_listing([](FenwoldListing& l) { l.bins[0].bin_id = " A "; }),
       "missing primary listing bin"},
      {"content primary bin in kg",
       content_listing([](FenwoldListing& l) {
         // bin() sets the price per kg as well, so the units agree and the row fails on the unit
         // not being canonical.
         l.bins[0] = bin("A", "1", FenwoldCoreUnit::MassKg, "1");
       }),
       "invalid listing bin"},
      {"negative primary quantity",
       [](auto& e) { set_tag(e.tags, "fenwold:bin", {"fenwold:bin", "A", "-1", "g"}); },
       "invalid listing bin"},
      {"negative price",
       [](auto& e) {
         // A negative price can be decoded from the tag; it is the later price rule that refuses
         // it.
         set_tag(e.tags, "fenwold:price", {"fenwold:price", "A", "-0.01", "USD", "1", "g"});
       },
       "invalid listing price"},
      {"content price per 2",
       content_listing([](FenwoldListing& l) {
         l.bins[0].price_per_canonical_unit.quantity.amount = dec("2");
       }),
       "invalid listing price"},
      {"content price per g for a quantity in each",
       content_listing([](FenwoldListing& l) {
         // Only the quantity's unit changes, so the price is still per g. The mismatch is reported
         // as a price error and not as a bin error.
         l.bins[0].quantity.unit = FenwoldCoreUnit::Each;
       }),
       "invalid listing price"},
      {"no inventory", [](auto& e) { drop_tag(e.tags, "inventory"); },
       "missing listing inventory"},
      {"negative inventory", [](auto& e) { set_tag(e.tags, "inventory", {"inventory", "-1"}); },
       "invalid listing inventory"},
      {"no availability", [](auto& e) { drop_tag(e.tags, "status"); },
       "missing listing availability"},
      {"no location", [](auto& e) { drop_tag(e.tags, "location"); },
       "missing listing location"},
      {"no delivery", [](auto& e) { drop_tag(e.tags, "delivery"); },
       "missing listing delivery method"},
  };
  for (const ValidationFailure& row : cases) {
    SCOPED_TRACE(row.name);
    // A new event for each row keeps one row's damage out of the next.
    fenwold_events::FenwoldNostrEvent event = listing_event(valid_tags());
    row.spoil(event);
    const auto validated = validate_listing_event(event);
    ASSERT_FALSE(validated);
    EXPECT_EQ(validated.error().message(), row.message);
  }
}

TEST(ListingValidation, ZeroQuantityPriceAndInventoryPass) {
  // Zero is the lowest value allowed for quantity, price and inventory; -1 or -0.01 is refused
  // above. The per-amount "1.0" counts as one.
  TagList tags = valid_tags();
  set_tag(tags, "fenwold:bin", {"fenwold:bin", "A", "0", "g"});
  set_tag(tags, "fenwold:price", {"fenwold:price", "A", "0", "USD", "1.0", "g"});
  set_tag(tags, "inventory", {"inventory", "0"});
  const auto validated = validate_listing_event(listing_event(tags, 30403));
  EXPECT_TRUE(validated) << validated.error().message();
}

}  // namespace
}  // namespace fenwold_trade
