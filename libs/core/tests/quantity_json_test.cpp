/*
 * Pins the JSON form of units, quantities and prices per quantity, from the smallest type up to
 * the one that contains the others. Each type is checked for the text it writes, the looser forms
 * it reads and the exact errors it gives. Units are written as short codes but read from several
 * names, so text does not always come back as it was entered. The string ten_usd_per_kg serves
 * both as expected output and as the baseline for the other spellings of a price.
 */
#include <string_view>

#include <gtest/gtest.h>

#include "decimal_printers.hpp"
#include "fenwold_core/quantity.hpp"
#include "fenwold_core/quantity_price.hpp"
#include "json_test_support.hpp"

namespace fenwold_core::quantity {
namespace {

using decimal::FenwoldCoreDecimal;
using quantity_price::FenwoldCoreQuantityPrice;
using unit::FenwoldCoreUnit;
using namespace testing_support;

FenwoldCoreDecimal dec(std::string_view text) {
  return FenwoldCoreDecimal::from_str(text).value();
}

// Unit names are trimmed and matched without regard to case, yet the set is closed: Kilograms is
// known and kgs is not.
TEST(UnitJson, WritesCodeReadsAnyAcceptedName) {
  EXPECT_EQ(json::to_json_compact(FenwoldCoreUnit::VolumeMl), R"("ml")");
  EXPECT_EQ(read_ok<FenwoldCoreUnit>(R"(" Kilograms ")"),
            FenwoldCoreUnit::MassKg);
  EXPECT_EQ(read_error<FenwoldCoreUnit>(R"("kgs")"),
            "unknown unit string at line 1 column 5");
  EXPECT_EQ(read_error<FenwoldCoreUnit>("3"),
            "invalid type: integer `3`, expected a string at line 1 column 1");
}

TEST(UnitJson, OptionalUnitIsCodeOrNull) {
  EXPECT_EQ(json::to_json_compact(std::optional(FenwoldCoreUnit::MassLb)),
            R"("lb")");
  // On its own, an empty optional is written as null. Inside a quantity, an absent label is
  // omitted altogether.
  EXPECT_EQ(json::to_json_compact(std::optional<FenwoldCoreUnit>()), "null");
  EXPECT_EQ(read_ok<std::optional<FenwoldCoreUnit>>("null"), std::nullopt);
}

TEST(QuantityJson, LabelIsLeftOutWhenAbsent) {
  EXPECT_EQ(json::to_json_compact(FenwoldCoreQuantity{
                dec("2.0"), FenwoldCoreUnit::MassKg, std::nullopt}),
            R"({"amount":"2","unit":"kg"})");
  EXPECT_EQ(json::to_json_compact(FenwoldCoreQuantity{
                dec("0.5"), FenwoldCoreUnit::VolumeL, "jar"}),
            R"({"amount":"0.5","unit":"l","label":"jar"})");
}

// A missing label and a null label read the same. The name pounds is not remembered, so writing
// the quantity again gives lb.
TEST(QuantityJson, ReadsUnitNamesAndMissingOrNullLabel) {
  const auto pounds =
      read_ok<FenwoldCoreQuantity>(R"({"amount":"1","unit":"pounds"})");
  EXPECT_EQ(pounds, (FenwoldCoreQuantity{dec("1"), FenwoldCoreUnit::MassLb,
                                         std::nullopt}));
  EXPECT_EQ(json::to_json_compact(pounds), R"({"amount":"1","unit":"lb"})");
  EXPECT_EQ(
      read_ok<FenwoldCoreQuantity>(R"({"amount":"1","unit":"g","label":null})")
          .label,
      std::nullopt);
  // A label is free text and keeps its blanks, unlike a unit name, which is trimmed.
  EXPECT_EQ(
      read_ok<FenwoldCoreQuantity>(R"({"label":" a ","unit":"g","amount":"1"})")
          .label,
      " a ");
}

// An array has no keys to show what is absent, so the label's place must be filled, with null if
// there is none. Two elements are refused, although the object form may leave the label out.
TEST(QuantityJson, ArrayFormNeedsAllThreeValues) {
  EXPECT_EQ(
      read_ok<FenwoldCoreQuantity>(R"(["3","each",null])"),
      (FenwoldCoreQuantity{dec("3"), FenwoldCoreUnit::Each, std::nullopt}));
  EXPECT_EQ(read_ok<FenwoldCoreQuantity>(R"(["3","ea","dozen"])").label,
            "dozen");
  EXPECT_EQ(
      read_error<FenwoldCoreQuantity>(R"(["1","kg"])"),
      "invalid length 2, expected struct FenwoldCoreQuantity with 3 elements "
      "at line 1 column 10");
}

// Amount and unit are required, and a label that is present must be a string or null. The unit
// error column is the closing quote of the name: "lbs" ends at column 26.
TEST(QuantityJson, RefusesWithExactMessages) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  for (const Case& c : {
           Case{R"({"amount":"1","unit":"lbs"})",
                "unknown unit string at line 1 column 26"},
           Case{R"({"amount":1,"unit":"kg"})",
                "invalid type: integer `1`, expected a string at line 1 column "
                "11"},
           Case{R"({"unit":"kg"})",
                "missing field `amount` at line 1 column 13"},
           Case{R"({"amount":"1"})",
                "missing field `unit` at line 1 column 14"},
           Case{R"({"amount":"1","unit":"kg","label":5})",
                "invalid type: integer `5`, expected a string at line 1 column "
                "35"},
           Case{"null",
                "invalid type: null, expected struct FenwoldCoreQuantity at "
                "line 1 "
                "column 4"},
       }) {
    EXPECT_EQ(read_error<FenwoldCoreQuantity>(c.text), c.message) << c.text;
  }
}

// Amounts appear without trailing zeros, because this text is compared character by character with
// what the writer produces.
constexpr std::string_view ten_usd_per_kg =
    R"({"amount":{"amount":"10","currency":"USD"},"quantity":{"amount":"1","unit":"kg"}})";

// The price starts from 10.00 and is written as 10, yet must still equal the value read back from
// that text.
TEST(QuantityPriceJson, WritesAmountThenQuantity) {
  const FenwoldCoreQuantityPrice price{
      money::FenwoldCoreMoney{dec("10.00"),
                              *currency::FenwoldCoreCurrency::from_str("USD")},
      FenwoldCoreQuantity{dec("1"), FenwoldCoreUnit::MassKg, std::nullopt}};
  EXPECT_EQ(json::to_json_compact(price), ten_usd_per_kg);
  EXPECT_EQ(read_ok<FenwoldCoreQuantityPrice>(ten_usd_per_kg), price);
}

// The keys price and money stand for amount, and per stands for quantity. In the array form the
// money comes first, then the quantity.
TEST(QuantityPriceJson, ReadsFurtherNamesOfBothFields) {
  const auto expected = read_ok<FenwoldCoreQuantityPrice>(ten_usd_per_kg);
  for (
      std::string_view text : {
          R"({"price":{"amount":"10","currency":"USD"},"per":{"amount":"1","unit":"kg"}})",
          R"({"per":{"amount":"1","unit":"kg"},"money":{"amount":"10","currency":"USD"}})",
          R"([{"amount":"10","currency":"USD"},{"amount":"1","unit":"kilogram"}])",
      }) {
    EXPECT_EQ(read_ok<FenwoldCoreQuantityPrice>(text), expected) << text;
  }
}

TEST(QuantityPriceJson, RefusesWithExactMessages) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  for (
      const Case& c : {
          // Two names of one field count as a repeat, and the message gives the main name rather
          // than the one typed. Here money ends at column 49 but is reported as a duplicate
          // amount. The next case does the same with per and quantity.
          Case{
              R"({"amount":{"amount":"1","currency":"USD"},"money":{"amount":"2","currency":"USD"}})",
              "duplicate field `amount` at line 1 column 49"},
          Case{
              R"({"per":{"amount":"1","unit":"g"},"quantity":{"amount":"1","unit":"g"}})",
              "duplicate field `quantity` at line 1 column 43"},
          Case{"{}", "missing field `amount` at line 1 column 2"},
          Case{R"({"price":{"amount":"1","currency":"USD"}})",
               "missing field `quantity` at line 1 column 41"},
          Case{R"([{"amount":"1","currency":"USD"}])",
               "invalid length 1, expected struct FenwoldCoreQuantityPrice "
               "with 2 "
               "elements at line 1 column 33"},
          Case{"5",
               "invalid type: integer `5`, expected struct "
               "FenwoldCoreQuantityPrice "
               "at line 1 column 1"},
      }) {
    EXPECT_EQ(read_error<FenwoldCoreQuantityPrice>(c.text), c.message)
        << c.text;
  }
}

}  // namespace
}  // namespace fenwold_core::quantity
