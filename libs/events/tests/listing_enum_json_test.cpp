/*
 * Checks the JSON form of the listing status, availability and delivery method, which are written
 * as a "kind" and, for variants with data, an "amount". The tests fix the exact output, the object
 * and array forms accepted on reading, and the reason given for each kind of bad input. Failures
 * go through buffered_reason, so no line or column appears in them.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "fenwold_events/listing_availability.hpp"
#include "fenwold_events/listing_delivery_method.hpp"
#include "fenwold_events/listing_status.hpp"
#include "json_support.hpp"

namespace fenwold_events::listing {
namespace {

using namespace testing_support;

// Variants without data leave out "amount" entirely instead of writing it as null.
TEST(ListingEnumJson, WritesKindAndAmountOnlyForValuesWithData) {
  EXPECT_EQ(json::to_json_compact(
                FenwoldListingStatus{FenwoldListingStatus::Active{}}),
            R"({"kind":"active"})");
  EXPECT_EQ(
      json::to_json_compact(FenwoldListingStatus{FenwoldListingStatus::Sold{}}),
      R"({"kind":"sold"})");
  EXPECT_EQ(json::to_json_compact(
                FenwoldListingStatus{FenwoldListingStatus::Other{"x"}}),
            R"({"kind":"other","amount":{"value":"x"}})");
  // Inside the data, by contrast, the absent start is written as null.
  EXPECT_EQ(json::to_json_compact(FenwoldListingAvailability{
                FenwoldListingAvailability::Window{std::nullopt, 1700000000u}}),
            R"({"kind":"window","amount":{"start":null,"end":1700000000}})");
  // The status held by an availability keeps its own kind, so two tagged values are nested.
  EXPECT_EQ(
      json::to_json_compact(FenwoldListingAvailability{
          FenwoldListingAvailability::Status{FenwoldListingStatus::Sold{}}}),
      R"({"kind":"status","amount":{"status":{"kind":"sold"}}})");
  EXPECT_EQ(json::to_json_compact(FenwoldListingDeliveryMethod{
                FenwoldListingDeliveryMethod::LocalDelivery{}}),
            R"({"kind":"local_delivery"})");
  EXPECT_EQ(json::to_json_compact(FenwoldListingDeliveryMethod{
                FenwoldListingDeliveryMethod::Other{"boat"}}),
            R"({"kind":"other","amount":{"method":"boat"}})");
}

TEST(ListingEnumJson, StatusForms) {
  const FenwoldListingStatus active{FenwoldListingStatus::Active{}};
  // Four spellings of one value: "amount" left out, "amount" as null, the array form, and an
  // object with an unknown key, which is skipped.
  for (std::string_view text :
       {R"({"kind":"active"})", R"({"kind":"active","amount":null})",
        R"(["active",null])", R"({"x":1,"kind":"active"})"}) {
    EXPECT_EQ(read_ok<FenwoldListingStatus>(text), active) << text;
  }
  // The data comes before the kind here, so the reader must cope with an amount whose variant it
  // does not know yet.
  EXPECT_EQ(read_ok<FenwoldListingStatus>(
                R"({"amount":{"value":"x"},"kind":"other"})"),
            (FenwoldListingStatus{FenwoldListingStatus::Other{"x"}}));
  // The array form holds the kind and then the data. The empty string is kept as a value.
  EXPECT_EQ(read_ok<FenwoldListingStatus>(R"(["other",{"value":""}])"),
            (FenwoldListingStatus{FenwoldListingStatus::Other{""}}));
  struct Case {
    std::string_view text;
    std::string reason;
  };
  // The array form needs both elements even for a variant without data, so ["active"] fails where
  // {"kind":"active"} succeeds. A variant without data takes null but not an empty object. Data
  // must be an object, so ["x"] is refused although ordinary records accept arrays. Kind names are
  // case sensitive, and repeated keys fail at both levels.
  const Case cases[] = {
      {R"("active")",
       "invalid type: string \"active\", expected adjacently tagged enum "
       "FenwoldListingStatus"},
      {R"(["active"])",
       "invalid length 1, expected adjacently tagged enum "
       "FenwoldListingStatus"},
      {R"([])",
       "invalid length 0, expected adjacently tagged enum "
       "FenwoldListingStatus"},
      {R"({"kind":"other"})", "missing field `amount`"},
      {R"({"kind":"other","amount":{}})", "missing field `value`"},
      {R"({"kind":"other","amount":["x"]})",
       "invalid type: sequence, expected struct variant "
       "FenwoldListingStatus::Other"},
      {R"({"kind":"Active"})",
       "unknown variant `Active`, expected one of `active`, `sold`, `other`"},
      {R"({"amount":null})", "missing field `kind`"},
      {R"({"kind":"sold","kind":"sold"})", "duplicate field `kind`"},
      {R"({"kind":"sold","amount":{}})",
       "invalid type: map, expected unit variant FenwoldListingStatus::Sold"},
      {R"({"kind":"other","amount":{"value":"a","value":"b"}})",
       "duplicate field `value`"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(buffered_reason<FenwoldListingStatus>(c.text), c.reason)
        << c.text;
  }
}

TEST(ListingEnumJson, AvailabilityForms) {
  // A window with neither bound set. It reads from an empty object but is written with both keys
  // as null, so the text does not come back unchanged.
  const FenwoldListingAvailability unbounded{
      FenwoldListingAvailability::Window{}};
  EXPECT_EQ(
      read_ok<FenwoldListingAvailability>(R"({"kind":"window","amount":{}})"),
      unbounded);
  EXPECT_EQ(json::to_json_compact(unbounded),
            R"({"kind":"window","amount":{"start":null,"end":null}})");
  // The bounds are the two ends of the unsigned 64-bit range. The upper one, 18446744073709551615,
  // would lose precision if it passed through a double.
  EXPECT_EQ(
      read_ok<FenwoldListingAvailability>(
          R"({"kind":"window","amount":{"start":0,"end":18446744073709551615}})"),
      (FenwoldListingAvailability{
          FenwoldListingAvailability::Window{0u, 18446744073709551615u}}));
  EXPECT_EQ(read_ok<FenwoldListingAvailability>(
                R"({"kind":"status","amount":{"status":{"kind":"sold"}}})"),
            (FenwoldListingAvailability{FenwoldListingAvailability::Status{
                FenwoldListingStatus::Sold{}}}));
  struct Case {
    std::string_view text;
    std::string reason;
  };
  // The bounds separate range from type: -1 is an invalid value, 1.5 an invalid type. A window
  // needs its "amount" to be an object, though [1,2] would match its two members in order. With
  // only two known kinds the error joins them with "or" instead of listing them after "one of".
  const Case cases[] = {
      {R"({"kind":"window","amount":{"start":-1}})",
       "invalid value: integer `-1`, expected u64"},
      {R"({"kind":"window","amount":{"end":1.5}})",
       "invalid type: floating point `1.5`, expected u64"},
      {R"({"kind":"status"})", "missing field `amount`"},
      {R"({"kind":"status","amount":{}})", "missing field `status`"},
      {R"({"kind":"window","amount":[1,2]})",
       "invalid type: sequence, expected struct variant "
       "FenwoldListingAvailability::Window"},
      {R"({"kind":"open"})",
       "unknown variant `open`, expected `window` or `status`"},
      {"7",
       "invalid type: integer `7`, expected adjacently tagged enum "
       "FenwoldListingAvailability"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(buffered_reason<FenwoldListingAvailability>(c.text), c.reason)
        << c.text;
  }
}

// Covers what is particular to delivery methods: the "method" key of the other variant and the
// four known kinds.
TEST(ListingEnumJson, DeliveryMethodForms) {
  EXPECT_EQ(
      read_ok<FenwoldListingDeliveryMethod>(
          R"({"kind":"other","amount":{"method":""}})"),
      (FenwoldListingDeliveryMethod{FenwoldListingDeliveryMethod::Other{""}}));
  // The array form spells out null for a variant that has no data.
  EXPECT_EQ(
      read_ok<FenwoldListingDeliveryMethod>(R"(["shipping",null])"),
      (FenwoldListingDeliveryMethod{FenwoldListingDeliveryMethod::Shipping{}}));
  EXPECT_EQ(buffered_reason<FenwoldListingDeliveryMethod>(
                R"({"kind":"other","amount":{}})"),
            "missing field `method`");
  // The error lists the kinds in a fixed order, so adding or reordering one changes this text.
  EXPECT_EQ(
      buffered_reason<FenwoldListingDeliveryMethod>(R"({"kind":"courier"})"),
      "unknown variant `courier`, expected one of `pickup`, `local_delivery`, "
      "`shipping`, `other`");
  // Three elements exceed the pair of kind and data, and the message gives the count without
  // naming the enumeration, unlike the one for too few.
  EXPECT_EQ(
      buffered_reason<FenwoldListingDeliveryMethod>(R"(["pickup",null,null])"),
      "invalid length 3, expected 2 elements in sequence");
}

}  // namespace
}  // namespace fenwold_events::listing
