/*
 * Pins the JSON form of listings, bins, locations and images as exact text, so that a change in
 * key order, null handling or error wording fails here. Two constants hold a small input and the
 * text it is written back as, while two builder functions supply a bin and a listing with their
 * fields filled in. The tests read text into structs, write structs back to text, or compare the
 * reason of a failed read with the expected wording. The builders return fresh values and the
 * constants are immutable, so the tests do not depend on the order they run in.
 */
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold_events/listing.hpp"
#include "json_support.hpp"

namespace fenwold_events::listing {
namespace {

using namespace testing_support;
using fenwold_core::currency::FenwoldCoreCurrency;
using fenwold_core::decimal::FenwoldCoreDecimal;
using fenwold_core::unit::FenwoldCoreUnit;

// Fixtures must pass text that the decimal parser accepts, because the result is unwrapped with
// value() and there is no fallback.
FenwoldCoreDecimal dec(std::string_view text) {
  return FenwoldCoreDecimal::from_str(text).value();
}

// Leaves out farm and the eight optional fields. An absent farm reads as an empty reference,
// whereas an absent d_tag or bins is an error, as ReadFailures shows.
constexpr std::string_view minimal_listing =
    R"({"d_tag":"","product":{"key":"","title":"","category":""},"primary_bin_id":"","bins":[]})";

// Differs from the input above: the absent farm becomes an object with two empty strings, and each
// absent optional becomes an explicit null. The comparison is on raw text, so adding or moving a
// listing field means editing this literal, and a new field also has to appear in the sorted text
// further down.
constexpr std::string_view minimal_listing_written =
    R"({"d_tag":"","farm":{"pubkey":"","d_tag":""},"product":{"key":"","title":"",)"
    R"("category":"","summary":null,"process":null,"lot":null,"location":null,)"
    R"("profile":null,"year":null},"primary_bin_id":"","bins":[],"resource_area":null,)"
    R"("plot":null,"discounts":null,"inventory_available":null,"availability":null,)"
    R"("delivery_method":null,"location":null,"images":null})";

// The numbers agree with each other: 12 eggs at 0.50 USD per single egg make the display price of
// 6 USD for one box. All five display fields are set, so one that is lost on the way through JSON
// makes the round trip unequal.
FenwoldListingBin eggs_bin() {
  FenwoldListingBin bin;
  bin.bin_id = "dozen";
  bin.quantity = {dec("12"), FenwoldCoreUnit::Each, "dozen"};
  // The quantity ends in an empty label here and in a filled one above, so both states of that
  // optional pass through the round trip.
  bin.price_per_canonical_unit = {
      {dec("0.50"), FenwoldCoreCurrency::from_str("USD").value()},
      {dec("1"), FenwoldCoreUnit::Each, std::nullopt}};
  bin.display_amount = dec("1");
  bin.display_unit = FenwoldCoreUnit::Each;
  bin.display_label = "box";
  bin.display_price = {dec("6"), FenwoldCoreCurrency::from_str("USD").value()};
  bin.display_price_unit = FenwoldCoreUnit::Each;
  return bin;
}

// Sets all thirteen fields, so the round trip notices one that the writer or reader drops; a new
// field should be filled here too. The id "dozen" ties three places together: primary_bin_id, the
// bin from eggs_bin and the bin that the discount refers to.
FenwoldListing full_listing() {
  FenwoldListing listing;
  listing.d_tag = "AAAAAAAAAAAAAAAAAAAAAA";
  listing.farm = {"pk", "Zm9vYmFyYmF6cXV4MTIzNA"};
  listing.product = {"eggs",  "Eggs", "eggs",  "Free range", "pastured",
                     "lot 7", "barn", "layer", "2024"};
  listing.primary_bin_id = "dozen";
  listing.bins = {eggs_bin()};
  listing.resource_area = resource_area::FenwoldResourceAreaRef{"rk", "ra"};
  listing.plot = plot::FenwoldPlotRef{"pk", "pl"};
  listing.discounts = std::vector<fenwold_core::discount::FenwoldCoreDiscount>{
      {fenwold_core::discount::FenwoldCoreDiscountScope::Bin,
       fenwold_core::discount::FenwoldCoreDiscountBinCount{"dozen", 3},
       fenwold_core::percent::FenwoldCorePercent{dec("10")}}};
  listing.inventory_available = dec("40");
  // Other carries free text, so the round trip has to keep both the chosen alternative and its
  // string. The delivery method below does the same.
  listing.availability =
      FenwoldListingAvailability::Status{FenwoldListingStatus::Other{"paused"}};
  listing.delivery_method = FenwoldListingDeliveryMethod::Other{"drone"};
  listing.location = FenwoldListingLocation{
      "Market square", "Portland", "Oregon", "US", 45.52, -122.68, "c20fb"};
  // One image has a size and the other has none, which covers both states of the optional within a
  // single list.
  listing.images = std::vector<FenwoldListingImage>{
      {"https://fen.example/eggs.jpg", FenwoldListingImageSize{640, 480}},
      {"https://fen.example/box.jpg", std::nullopt}};
  return listing;
}

// Checks what the reader fills in for absent keys, then what the writer makes of the result. The
// last read adds the key farm_name, which the listing does not know, and must still give an equal
// value: unknown keys are skipped, not refused.
TEST(ListingJson, MinimalListingReadsAndWritesEveryKey) {
  const FenwoldListing listing = read_ok<FenwoldListing>(minimal_listing);
  EXPECT_EQ(listing.farm, (farm::FenwoldFarmRef{"", ""}));
  EXPECT_TRUE(listing.bins.empty());
  EXPECT_FALSE(listing.resource_area || listing.plot || listing.discounts ||
               listing.inventory_available || listing.availability ||
               listing.delivery_method || listing.location || listing.images);
  EXPECT_EQ(json::to_json_compact(listing), minimal_listing_written);
  EXPECT_EQ(
      read_ok<FenwoldListing>(R"({"d_tag":"","product":{"key":"","title":"",)"
                              R"("category":""},"primary_bin_id":"","bins":[],)"
                              R"("farm_name":"x"})"),
      listing);
}

// Writes from one value tree in four layouts, compact and pretty, each with and without sorted
// keys. Neither whitespace nor key order may matter to the reader, so all four texts must give
// back the same listing. The text is printed on failure to show which layout broke.
TEST(ListingJson, FullListingRoundTripsThroughEveryLayout) {
  const FenwoldListing listing = full_listing();
  const json::Value value = json::to_value(listing);
  for (const std::string& text :
       {json::write_compact(value), json::write_pretty(value),
        json::write_compact_sorted(value), json::write_pretty_sorted(value)}) {
    EXPECT_EQ(read_ok<FenwoldListing>(text), listing) << text;
  }
}

// Sorting reaches the nested objects as well: farm turns into d_tag, pubkey and product starts
// with category. The nulls stay in the tree, so the result has the same keys as
// minimal_listing_written and differs only in their order.
TEST(ListingJson, ValueTreeOrdersTheListingKeysByName) {
  const std::string sorted = json::write_compact_sorted(
      json::to_value(read_ok<FenwoldListing>(minimal_listing)));
  EXPECT_EQ(
      sorted,
      R"({"availability":null,"bins":[],"d_tag":"","delivery_method":null,)"
      R"("discounts":null,"farm":{"d_tag":"","pubkey":""},"images":null,)"
      R"("inventory_available":null,"location":null,"plot":null,"primary_bin_id":"",)"
      R"("product":{"category":"","key":"","location":null,"lot":null,"process":null,)"
      R"("profile":null,"summary":null,"title":"","year":null},"resource_area":null})");
}

TEST(ListingJson, ReadFailures) {
  // Has no comma at either end, so a case can put it first in the object or after d_tag and supply
  // its own separators.
  const std::string product =
      R"("product":{"key":"","title":"","category":""})";
  struct Case {
    std::string text;
    std::string reason;
  };
  // An explicit null for farm fails although leaving the key out is fine. When both d_tag and bins
  // are absent, the error names d_tag, the earlier field. In array form the length in the message
  // is the position of the gap: [""] reports 2, since farm at index 1 has a default and product at
  // index 2 does not. Five values report 5, because resource_area at index 5 may not be left off
  // an array, though an object can omit it.
  const Case cases[] = {
      {R"({"d_tag":"","farm":null,)" + product +
           R"(,"primary_bin_id":"","bins":[]})",
       "invalid type: null, expected struct FenwoldFarmRef"},
      {R"({"d_tag":"",)" + product + R"(,"primary_bin_id":"","bins":null})",
       "invalid type: null, expected a sequence"},
      {R"({"d_tag":"",)" + product + R"(,"primary_bin_id":""})",
       "missing field `bins`"},
      {"{" + product + R"(,"primary_bin_id":""})", "missing field `d_tag`"},
      {R"({"d_tag":"",)" + product +
           R"(,"primary_bin_id":"","bins":[],"bins":[]})",
       "duplicate field `bins`"},
      {R"({"d_tag":"","product":{"key":"","title":"","category":"","year":2024},)"
       R"("primary_bin_id":"","bins":[]})",
       "invalid type: integer `2024`, expected a string"},
      {R"({"d_tag":"","product":{"key":"","category":""},"primary_bin_id":"","bins":[]})",
       "missing field `title`"},
      {R"({"d_tag":"",)" + product +
           R"(,"primary_bin_id":"","bins":[],"location":{"city":"x"}})",
       "missing field `primary`"},
      {R"([""])",
       "invalid length 2, expected struct FenwoldListing with 13 elements"},
      {R"(["",{"pubkey":"","d_tag":""},{"key":"","title":"","category":""},"",[]])",
       "invalid length 5, expected struct FenwoldListing with 13 elements"},
      {"true", "invalid type: boolean `true`, expected struct FenwoldListing"},
      {R"({"d_tag":"",)" + product +
           R"(,"primary_bin_id":"","bins":[],"inventory_available":5})",
       "invalid type: integer `5`, expected a string"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(buffered_reason<FenwoldListing>(c.text), c.reason) << c.text;
  }
}

// Positions follow the key order of minimal_listing_written, and farm and product are arrays too.
// Counting from zero, the empty list at index 7 is discounts and "7" at index 8 is
// inventory_available, so a shift by one place would fail the checks or the read.
TEST(ListingJson, ArrayFormTakesAllThirteenValues) {
  const FenwoldListing listing = read_ok<FenwoldListing>(
      R"(["d",["pk","fd"],["k","t","c",null,null,null,null,null,"2024"],"b",[],)"
      R"(null,null,[],"7",null,null,null,null])");
  EXPECT_EQ(listing.farm, (farm::FenwoldFarmRef{"pk", "fd"}));
  EXPECT_EQ(listing.product.year, "2024");
  // Must stop the test when it fails, because the next line dereferences discounts.
  ASSERT_TRUE(listing.discounts.has_value());
  EXPECT_TRUE(listing.discounts->empty());
  EXPECT_EQ(listing.inventory_available, dec("7"));
}

// An empty list is a present value without entries and has to be written as [], while null marks
// an absent one. Merging the two would change a listing that is merely read and written again.
TEST(ListingJson, EmptyListsStayApartFromAbsentOnes) {
  // Left without its closing brace so that each pass can append one more key and then close the
  // object.
  const std::string head =
      R"({"d_tag":"","product":{"key":"","title":"","category":""},"primary_bin_id":"","bins":[])";
  for (std::string_view key : {"discounts", "images"}) {
    const std::string empty = json::to_json_compact(
        read_ok<FenwoldListing>(head + ",\"" + std::string(key) + "\":[]}"));
    EXPECT_NE(empty.find("\"" + std::string(key) + "\":[]"), std::string::npos)
        << key;
    const std::string null = json::to_json_compact(
        read_ok<FenwoldListing>(head + ",\"" + std::string(key) + "\":null}"));
    EXPECT_NE(null.find("\"" + std::string(key) + "\":null"), std::string::npos)
        << key;
    // A null key gives the same output as a missing key, so the two inputs cannot be told apart
    // once they are read.
    EXPECT_EQ(null, minimal_listing_written);
  }
}

// Unit text is normalised on reading: " Pounds ", with its spaces and capital letter, becomes
// MassLb and is written as "lb". Rewriting a bin can therefore change its text while its value
// stays equal. An unknown unit fails with a message about the unit, not about the JSON type.
TEST(ListingJson, BinUnitsReadThroughTheUnitParser) {
  // Ends before the closing brace so that each read can add its own display keys. Amounts are
  // quoted because decimals travel as strings, as the refused number 5 in ReadFailures also shows.
  const std::string bin_head =
      R"({"bin_id":"b","quantity":{"amount":"500","unit":"g"},)"
      R"("price_per_canonical_unit":{"amount":{"amount":"0.01","currency":"USD"},)"
      R"("quantity":{"amount":"1","unit":"g"}})";
  const FenwoldListingBin bin = read_ok<FenwoldListingBin>(
      bin_head + R"(,"display_unit":" Pounds ","display_amount":"1.1"})");
  EXPECT_EQ(bin.display_unit, FenwoldCoreUnit::MassLb);
  EXPECT_EQ(bin.display_amount, dec("1.1"));
  EXPECT_FALSE(bin.display_price_unit.has_value());
  EXPECT_EQ(buffered_reason<FenwoldListingBin>(
                bin_head + R"(,"display_price_unit":"parsec"})"),
            "unknown unit string");
  EXPECT_EQ(
      json::to_json_compact(bin),
      R"({"bin_id":"b","quantity":{"amount":"500","unit":"g"},)"
      R"("price_per_canonical_unit":{"amount":{"amount":"0.01","currency":"USD"},)"
      R"("quantity":{"amount":"1","unit":"g"}},"display_amount":"1.1",)"
      R"("display_unit":"lb","display_label":null,"display_price":null,)"
      R"("display_price_unit":null})");
  EXPECT_EQ(buffered_reason<FenwoldListingBin>(R"({"bin_id":"b"})"),
            "missing field `quantity`");
  EXPECT_EQ(
      buffered_reason<FenwoldListingBin>(R"(["b"])"),
      "invalid length 1, expected struct FenwoldListingBin with 8 elements");
}

// The integer 45 is accepted for lat but is written as 45.0, because the field holds a
// floating-point value. The quoted "45" is refused, so there is no conversion from text.
TEST(ListingJson, LocationCoordinatesAreFloats) {
  const FenwoldListingLocation location =
      read_ok<FenwoldListingLocation>(R"({"primary":"x","lat":45})");
  EXPECT_EQ(location.lat, 45.0);
  EXPECT_FALSE(location.lng.has_value());
  EXPECT_EQ(
      json::to_json_compact(location),
      R"({"primary":"x","city":null,"region":null,"country":null,"lat":45.0,)"
      R"("lng":null,"geohash":null})");
  // JSON has no notation for infinity or NaN. Both are written as null and come back as empty
  // optionals, so this round trip is expected to lose them instead of failing.
  const double inf = std::numeric_limits<double>::infinity();
  FenwoldListingLocation far{"x", {}, {}, {}, inf, std::nan(""), {}};
  EXPECT_EQ(round_trip(far),
            (FenwoldListingLocation{"x", {}, {}, {}, {}, {}, {}}));
  EXPECT_EQ(buffered_reason<FenwoldListingLocation>(R"({"city":"x"})"),
            "missing field `primary`");
  EXPECT_EQ(buffered_reason<FenwoldListingLocation>(R"(["x",null,null])"),
            "invalid length 3, expected struct FenwoldListingLocation with 7 "
            "elements");
  EXPECT_EQ(
      buffered_reason<FenwoldListingLocation>(R"({"primary":"x","lat":"45"})"),
      "invalid type: string \"45\", expected f64");
}

TEST(ListingJson, ImageSizesAreUnsigned32BitIntegers) {
  EXPECT_EQ(read_ok<FenwoldListingImageSize>(R"({"w":640,"h":480})"),
            (FenwoldListingImageSize{640, 480}));
  EXPECT_EQ(read_ok<FenwoldListingImage>(R"({"url":"u","size":null})"),
            (FenwoldListingImage{"u", std::nullopt}));
  struct Case {
    std::string_view text;
    std::string reason;
  };
  // The limit is that of an unsigned 32-bit integer: 4294967296 is 2^32, one above the largest
  // value, and must be refused instead of wrapping to 0. Integers outside the range are an invalid
  // value, while 1.5 is an invalid type.
  const Case cases[] = {
      {R"({"w":640})", "missing field `h`"},
      {R"({"w":4294967296,"h":1})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"w":-1,"h":1})", "invalid value: integer `-1`, expected u32"},
      {R"({"w":1.5,"h":1})",
       "invalid type: floating point `1.5`, expected u32"},
      {R"([640])",
       "invalid length 1, expected struct FenwoldListingImageSize with 2 "
       "elements"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(buffered_reason<FenwoldListingImageSize>(c.text), c.reason)
        << c.text;
  }
  EXPECT_EQ(buffered_reason<FenwoldListingImage>(R"({"size":{"w":1,"h":1}})"),
            "missing field `url`");
  EXPECT_EQ(json::to_json_compact(
                FenwoldListingImage{"u", FenwoldListingImageSize{1, 2}}),
            R"({"url":"u","size":{"w":1,"h":2}})");
}

}  // namespace
}  // namespace fenwold_events::listing
