/*
 * Pins down how listing tags and content are read back into a listing. Some tests encode a listing
 * and decode the result, which shows what the tag layout loses; the two tables start from
 * valid_tags(), change a few tags and compare the decoded listing or the error message. The last
 * test covers listings carried as JSON in the content, where the tags supply or contradict the
 * identity.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fenwold/platform/json/json.hpp>
#include <fenwold_events_codec/listing/encode.hpp>

#include "fenwold_trade/listing/codec.hpp"
#include "listing_support.hpp"

namespace fenwold_trade {
namespace {

using namespace listing_support;
using listing::codec::listing_from_event_parts;
namespace records = fenwold_events::listing;

// A failed decode is recorded with its message and yields a default listing. The ASSERT macros
// need a function returning void, so ADD_FAILURE is used here and the calling test carries on to
// its own comparisons.
FenwoldListing decode_ok(const TagList& tags, std::string_view content = "") {
  auto decoded = listing_from_event_parts(tags, content);
  if (!decoded) {
    ADD_FAILURE() << decoded.error().message();
    return {};
  }
  return *std::move(decoded);
}

// Everything the encoder writes, read back. What the tag layout cannot
// carry comes back changed in the documented ways.
TEST(ListingCodec, EncodedListingReadsBackWithItsDocumentedLosses) {
  FenwoldListing listing = valid_listing();
  listing.product.process = "free range";
  listing.product.lot = "L7";
  listing.product.year = "2026";
  listing.product.location = "Hill field";
  FenwoldListingBin dozen = bin("B", "12", FenwoldCoreUnit::Each, "0.5");
  FenwoldListingBin bag = bin("A", "500", FenwoldCoreUnit::MassG, "0.01");
  // The display figures agree with the canonical ones: 500 g is 0.5 kg, and 0.01 USD per g times
  // 1000 is 10 USD per kg.
  bag.display_amount = dec("0.5");
  bag.display_unit = FenwoldCoreUnit::MassKg;
  bag.display_label = "bag";
  bag.display_price = fenwold_core::money::FenwoldCoreMoney{dec("10"), currency("USD")};
  bag.display_price_unit = FenwoldCoreUnit::MassKg;
  // Bin A is the primary bin set by valid_listing(). Placing it second makes the change of order
  // visible in the comparison at the end.
  listing.bins = {dozen, bag};
  // The two raw strings join into one JSON object: the first ends with the comma after the
  // threshold, the second adds the value.
  listing.discounts = std::vector{*fenwold::platform::json::from_json<
      fenwold_core::discount::FenwoldCoreDiscount>(
      R"({"scope":"bin","threshold":{"kind":"bin_count","amount":{"bin_id":"A","min":3}},)"
      R"("value":{"kind":"percent","amount":{"value":"5"}}})")};
  listing.location = records::FenwoldListingLocation{
      "Farm gate", std::nullopt, "North", "UK", std::nullopt, std::nullopt, "u10hb7"};
  listing.images = std::vector<records::FenwoldListingImage>{
      {"https://img/1.jpg", records::FenwoldListingImageSize{100, 200}}};

  const auto parts =
      fenwold_events_codec::listing::encode::to_wire_parts_with_kind(listing, 30402);
  ASSERT_TRUE(parts) << parts.error().message();
  const FenwoldListing decoded = decode_ok(parts->tags, parts->content);

  FenwoldListing expected = listing;
  expected.bins = {bag, dozen};  // The primary bin's tags are written first
  // The unset second field leaves no gap in the tag, so North and UK each move one place forward.
  // The geohash u10hb7 comes back as its first character, in line with the rule that the last g
  // tag wins.
  expected.location = records::FenwoldListingLocation{
      "Farm gate", "North", "UK", std::nullopt, std::nullopt, std::nullopt, "u"};
  EXPECT_EQ(decoded, expected);
}

// A location with nothing but a primary makes a tag of two items, the same shape as the product
// location. The reader can then tell them apart by order alone: the first goes to the listing, the
// second to the product. The fuller location in the test above keeps its place because its tag is
// longer.
TEST(ListingCodec, PrimaryOnlyLocationAndProductLocationComeBackExchanged) {
  FenwoldListing listing = valid_listing();
  listing.product.location = "Hill field";
  listing.location = records::FenwoldListingLocation{
      "Farm gate", std::nullopt, std::nullopt, std::nullopt, 51.5, -0.12, std::nullopt};
  const auto parts =
      fenwold_events_codec::listing::encode::to_wire_parts_with_kind(listing, 30402);
  ASSERT_TRUE(parts) << parts.error().message();
  const FenwoldListing decoded = decode_ok(parts->tags, parts->content);
  EXPECT_EQ(decoded.product.location, "Farm gate");
  ASSERT_TRUE(decoded.location);
  EXPECT_EQ(decoded.location->primary, "Hill field");
  // The coordinates 51.5 and -0.12 are not restored as numbers. What remains of them is a geohash
  // of one character.
  EXPECT_FALSE(decoded.location->lat);
  EXPECT_FALSE(decoded.location->lng);
  ASSERT_TRUE(decoded.location->geohash);
  EXPECT_EQ(decoded.location->geohash->size(), 1u);
}

TEST(ListingCodec, QuantityLabelWithoutDisplayAmountRoundTrips) {
  FenwoldListing listing = valid_listing();
  listing.bins.front().quantity.label = "tray";
  const auto parts =
      fenwold_events_codec::listing::encode::to_wire_parts_with_kind(listing, 30402);
  ASSERT_TRUE(parts) << parts.error().message();
  const auto bin_tag = std::ranges::find_if(
      parts->tags, [](const Tag& tag) { return tag.front() == "fenwold:bin"; });
  ASSERT_NE(bin_tag, parts->tags.end());
  // Without a display amount the label follows the unit directly, as the fifth item. The reader
  // depends on this item count to decide which label it has found.
  EXPECT_EQ(*bin_tag, (Tag{"fenwold:bin", "A", "500", "g", "tray"}));
  EXPECT_EQ(decode_ok(parts->tags, parts->content), listing);
}

TEST(ListingCodec, FiveItemBinTagIsQuantityAndLabel) {
  TagList tags = valid_tags();
  // The spaces around the label are trimmed, so " tray " is read as "tray".
  set_tag(tags, "fenwold:bin", {"fenwold:bin", "A", "500", "g", " tray "});
  const FenwoldListing decoded = decode_ok(tags);
  ASSERT_EQ(decoded.bins.size(), 1u);
  EXPECT_EQ(decoded.bins[0].quantity.label, "tray");
  EXPECT_FALSE(decoded.bins[0].display_amount);
  EXPECT_FALSE(decoded.bins[0].display_label);

  // The text null in the label position means no label, so a label spelled that way cannot be
  // carried by a tag of five items.
  set_tag(tags, "fenwold:bin", {"fenwold:bin", "A", "500", "g", "null"});
  EXPECT_FALSE(decode_ok(tags).bins[0].quantity.label);
}

TEST(ListingCodec, SevenItemBinTagLabelIsTheDisplayLabel) {
  FenwoldListing listing = valid_listing();
  listing.bins.front().quantity.label = "tray";
  listing.bins.front().display_amount = dec("0.5");
  listing.bins.front().display_unit = FenwoldCoreUnit::MassKg;
  const auto parts =
      fenwold_events_codec::listing::encode::to_wire_parts_with_kind(listing, 30402);
  ASSERT_TRUE(parts) << parts.error().message();
  const FenwoldListing decoded = decode_ok(parts->tags, parts->content);
  // With 0.5 kg written after 500 g, the label lands in the seventh place. The reader takes that
  // place as the display label, so "tray" moves from the quantity to the display fields and the
  // listing does not round-trip.
  EXPECT_FALSE(decoded.bins[0].quantity.label);
  EXPECT_EQ(decoded.bins[0].display_label, "tray");
}

// One row of the reading table. change edits the valid tags, and expect makes the matching edit to
// the listing decoded from the unedited tags; an empty expect therefore claims that the edit has
// no effect.
struct TagRead {
  const char* name;
  std::function<void(TagList&)> change;
  std::function<void(FenwoldListing&)> expect;
};

// Reading rules of single tags, each row against the valid tag list.
TEST(ListingCodec, ReadsEachTagByItsRule) {
  using Status = records::FenwoldListingStatus;
  using Delivery = records::FenwoldListingDeliveryMethod;
  using Availability = records::FenwoldListingAvailability;
  const std::vector<TagRead> cases{
      {"plot address before the farm's a tag",
       [](TagList& t) { t.insert(t.begin(), Tag{"a", "30350:x:" + other_d_tag}); },
       [](FenwoldListing&) {}},
      {"status without value", [](TagList& t) { set_tag(t, "status", {"status"}); },
       [](FenwoldListing& l) {
         // A status tag with no value is no error and does not count as absent: it becomes Other
         // with an empty text.
         l.availability = Availability(Availability::Status{Status::Other{""}});
       }},
      {"status SOLD with spaces",
       [](TagList& t) { set_tag(t, "status", {"status", " SOLD "}); },
       [](FenwoldListing& l) {
         // Status values are matched after trimming and without regard to case. Delivery is
         // stricter, as the next row shows: "Pickup" with a capital is kept as Other.
         l.availability = Availability(Availability::Status{Status::Sold{}});
       }},
      {"delivery Pickup is another method",
       [](TagList& t) { set_tag(t, "delivery", {"delivery", "Pickup"}); },
       [](FenwoldListing& l) { l.delivery_method = Delivery(Delivery::Other{"Pickup"}); }},
      {"delivery other without method",
       [](TagList& t) { set_tag(t, "delivery", {"delivery", "other"}); },
       [](FenwoldListing& l) { l.delivery_method = Delivery(Delivery::Other{""}); }},
      {"expires_at alone is a window",
       [](TagList& t) {
         // The status tag has to go first, so that expires_at is the one source of availability
         // left.
         drop_tag(t, "status");
         // A leading plus sign is accepted, so "+99" reads as 99. A leading space is not, as the
         // failure table shows with " 5".
         t.push_back({"expires_at", "+99"});
       },
       [](FenwoldListing& l) {
         l.availability = Availability(Availability::Window{std::nullopt, 99});
       }},
      {"image size without height",
       [](TagList& t) { t.push_back({"image", " u ", "100x"}); },
       [](FenwoldListing& l) {
         // "100x" has no height, so the size is dropped while the image stays. The image's own
         // text keeps its outer spaces; it is ignored when it is blank.
         l.images = std::vector<records::FenwoldListingImage>{{" u ", std::nullopt}};
       }},
      {"blank image is ignored", [](TagList& t) { t.push_back({"image", "  "}); },
       [](FenwoldListing&) {}},
      {"second two-item location goes to the product",
       [](TagList& t) { t.push_back({"location", "Hill field"}); },
       [](FenwoldListing& l) { l.product.location = "Hill field"; }},
      {"last g tag is the geohash",
       [](TagList& t) {
         // The three geohashes grow shorter, from seven characters to one. Position decides and
         // not precision, so the result is "u".
         t.push_back({"g", "u10hb7k"});
         t.push_back({"g", "u10h"});
         t.push_back({"g", "u"});
       },
       [](FenwoldListing& l) { l.location->geohash = "u"; }},
      {"first title wins, repeated primary bin agrees",
       [](TagList& t) {
         // A second title is ignored, but a second primary bin is compared with the first. " A "
         // agrees once trimmed; a different id such as "B" is refused in the failure table.
         t.push_back({"title", "Other"});
         t.push_back({"fenwold:primary_bin", " A "});
       },
       [](FenwoldListing&) {}},
      {"gram alias and trailing zeros on the per-amount",
       [](TagList& t) {
         // "Gram" is read as the unit g, so the bin still matches its price, which is given per g.
         set_tag(t, "fenwold:bin", {"fenwold:bin", "A", "500", "Gram"});
         // The currency is trimmed and put in capitals, and "1.00" counts as one. Both spellings
         // give the same listing as the plain tag.
         set_tag(t, "fenwold:price", {"fenwold:price", "A", "0.01", " usd ", "1.00", "g"});
       },
       [](FenwoldListing&) {}},
      {"plain price, l and L tags are ignored",
       [](TagList& t) {
         t.push_back({"price", "5", "USD"});
         t.push_back({"l", "x"});
         t.push_back({"L", "y"});
         // A tag with no items at all must be skipped, so the reader has to test for emptiness
         // before it looks at a tag's name.
         t.push_back({}); 
       },
       [](FenwoldListing&) {}},
  };
  for (const TagRead& row : cases) {
    SCOPED_TRACE(row.name);
    TagList tags = valid_tags();
    row.change(tags);
    // The baseline is decoded from the valid tags and not taken from valid_listing(), which also
    // sets a product key that those tags lack.
    FenwoldListing expected = decode_ok(valid_tags());
    row.expect(expected);
    EXPECT_EQ(decode_ok(tags), expected);
  }
}

// One row of the failure table: spoil breaks the valid tags, and message is the full error text
// expected.
struct DecodeFailure {
  const char* name;
  std::function<void(TagList&)> spoil;
  const char* message;
};

TEST(ListingCodec, RefusesBrokenTagsWithTheFirstFailure) {
  // Similar mistakes can give different errors. A bin in kg is an invalid tag, because kg is a
  // known unit but not a canonical one, while "box" is an unknown unit. An a tag of kind 30350 is
  // passed over, so without a farm address the tag counts as missing; a farm address with a bad d
  // tag is invalid.
  const std::vector<DecodeFailure> cases{
      {"no d", [](TagList& t) { drop_tag(t, "d"); }, "missing required tag: d"},
      {"d with spaces", [](TagList& t) { set_tag(t, "d", {"d", " " + listing_d_tag}); },
       "invalid tag: d"},
      {"d without value", [](TagList& t) { set_tag(t, "d", {"d"}); }, "invalid tag: d"},
      {"a kind not a number first",
       [](TagList& t) { t.insert(t.begin(), Tag{"a", "x:y:" + other_d_tag}); },
       "invalid tag: a"},
      {"farm address with a bad d tag",
       [](TagList& t) { set_tag(t, "a", {"a", "30340:" + seller + ":short"}); },
       "invalid tag: a"},
      {"no farm address", [](TagList& t) { set_tag(t, "a", {"a", "30350:x:" + other_d_tag}); },
       "missing required tag: a"},
      {"no p", [](TagList& t) { drop_tag(t, "p"); }, "missing required tag: p"},
      {"blank p", [](TagList& t) { set_tag(t, "p", {"p", " "}); }, "invalid tag: p"},
      {"resource area of a farm's kind",
       [](TagList& t) { t.push_back({"fenwold:resource_area", "30340:x:" + other_d_tag}); },
       "invalid tag: fenwold:resource_area"},
      {"plot without value", [](TagList& t) { t.push_back({"fenwold:plot"}); },
       "invalid tag: fenwold:plot"},
      {"p not the farm's key", [](TagList& t) { set_tag(t, "p", {"p", "other"}); },
       "invalid tag: p"},
      {"bin twice",
       [](TagList& t) { t.push_back({"fenwold:bin", "A", "1", "g"}); },
       "invalid tag: fenwold:bin"},
      {"bin in kg", [](TagList& t) { set_tag(t, "fenwold:bin", {"fenwold:bin", "A", "1", "kg"}); },
       "invalid tag: fenwold:bin"},
      {"bin of three items",
       [](TagList& t) { set_tag(t, "fenwold:bin", {"fenwold:bin", "A", "1"}); },
       "invalid tag: fenwold:bin"},
      {"bin with a bad amount",
       [](TagList& t) { set_tag(t, "fenwold:bin", {"fenwold:bin", "A", " 1", "g"}); },
       "invalid number: fenwold:bin"},
      {"bin with an unknown unit",
       [](TagList& t) { set_tag(t, "fenwold:bin", {"fenwold:bin", "A", "1", "box"}); },
       "invalid unit"},
      {"price per 2",
       [](TagList& t) {
         // A price must be for exactly one canonical unit, so a per-amount of 2 is refused.
         set_tag(t, "fenwold:price", {"fenwold:price", "A", "0.01", "USD", "2", "g"});
       },
       "invalid tag: fenwold:price"},
      {"price of seven items",
       [](TagList& t) {
         // The first six items are valid, so the extra seventh alone causes the refusal.
         set_tag(t, "fenwold:price", {"fenwold:price", "A", "0.01", "USD", "1", "g", "5"});
       },
       "invalid tag: fenwold:price"},
      {"two-letter currency",
       [](TagList& t) {
         set_tag(t, "fenwold:price", {"fenwold:price", "A", "0.01", "US", "1", "g"});
       },
       "invalid currency"},
      {"currency with a digit",
       [](TagList& t) {
         // "US1" has the right length, so this row reaches the check on letters, where the row
         // above fails on length.
         set_tag(t, "fenwold:price", {"fenwold:price", "A", "0.01", "US1", "1", "g"});
       },
       "invalid currency"},
      {"price for a bin without bin tag",
       [](TagList& t) { t.push_back({"fenwold:price", "B", "1", "USD", "1", "g"}); },
       "missing required tag: fenwold:bin"},
      {"bin without price", [](TagList& t) { t.push_back({"fenwold:bin", "B", "1", "g"}); },
       "missing required tag: fenwold:price"},
      {"price per another unit than the bin's",
       [](TagList& t) {
         // The bin is measured in g and the price is per ml. Both units are readable, but they
         // have to be the same.
         set_tag(t, "fenwold:price", {"fenwold:price", "A", "0.01", "USD", "1", "ml"});
       },
       "invalid tag: fenwold:price"},
      {"conflicting primary bins", [](TagList& t) { t.push_back({"fenwold:primary_bin", "B"}); },
       "invalid tag: fenwold:primary_bin"},
      {"no primary bin", [](TagList& t) { drop_tag(t, "fenwold:primary_bin"); },
       "missing required tag: fenwold:primary_bin"},
      {"primary bin among no bins",
       [](TagList& t) { set_tag(t, "fenwold:primary_bin", {"fenwold:primary_bin", "Z"}); },
       "invalid tag: fenwold:primary_bin"},
      {"expires_at with a leading space", [](TagList& t) { t.push_back({"expires_at", " 5"}); },
       "invalid number: expires_at"},
      {"availability start without value",
       [](TagList& t) { t.push_back({"fenwold:availability_start"}); },
       "invalid tag: fenwold:availability_start"},
      {"inventory not a number", [](TagList& t) { set_tag(t, "inventory", {"inventory", "ten"}); },
       "invalid number: inventory"},
      {"discount not JSON", [](TagList& t) { t.push_back({"fenwold:discount", "{"}); },
       "invalid discount data for fenwold:discount"},
      {"location with a blank first value",
       [](TagList& t) { set_tag(t, "location", {"location", " ", "Town"}); },
       "invalid tag: location"},
      {"image without value", [](TagList& t) { t.push_back({"image"}); }, "invalid tag: image"},
  };
  for (const DecodeFailure& row : cases) {
    SCOPED_TRACE(row.name);
    TagList tags = valid_tags();
    row.spoil(tags);
    const auto decoded = listing_from_event_parts(tags, "");
    // ASSERT_FALSE leaves the test when a row decodes after all, so error() is not read from a
    // success; the rows after it do not run.
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().message(), row.message);
  }
}

TEST(ListingCodec, ContentListingTakesItsMissingIdentityFromTheTags) {
  FenwoldListing recorded = valid_listing();
  // A d tag of spaces counts as missing, and so does a farm with both parts empty. Both are filled
  // in from the d and a tags.
  recorded.d_tag = " ";
  recorded.farm = {"", ""};
  const std::string content = fenwold::platform::json::to_json_compact(recorded);
  const FenwoldListing decoded = decode_ok(valid_tags(), content);
  EXPECT_EQ(decoded, valid_listing());

  // A farm that is set in the content is not overwritten. Its d tag differs from the one in the a
  // tag, so decoding fails.
  recorded.farm = {seller, other_d_tag};
  const auto other_farm =
      listing_from_event_parts(valid_tags(), fenwold::platform::json::to_json_compact(recorded));
  ASSERT_FALSE(other_farm);
  EXPECT_EQ(other_farm.error().message(), "invalid tag: a");

  // Content that is not a listing in JSON, such as this Markdown text, does not make decoding
  // fail. The listing is then read from the tags, just as with empty content.
  EXPECT_EQ(decode_ok(valid_tags(), "# Eggs\n\nFresh eggs"), decode_ok(valid_tags()));
}

}  // namespace
}  // namespace fenwold_trade
