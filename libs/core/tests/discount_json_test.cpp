/*
 * Pins the JSON form of discounts: the exact text written, the alternative texts accepted, and the
 * message given for each refused input. Two builder functions supply sample discounts, one with a
 * bin threshold and a percent, the other with an order quantity and a money value. Success cases
 * compare decoded objects with these samples. Refusal cases are strings built once at namespace
 * scope and fed to a parameterised test that runs the text and buffered read paths. Messages with
 * a position come from read_error, and those without one from decode_reason.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "decimal_printers.hpp"
#include "fenwold_core/discount.hpp"
#include "json_test_support.hpp"

namespace fenwold_core::discount {
namespace {

using decimal::FenwoldCoreDecimal;
using namespace testing_support;

// Unwraps the parse result without handling a failure, so pass only valid decimal literals.
FenwoldCoreDecimal dec(std::string_view text) {
  return FenwoldCoreDecimal::from_str(text).value();
}

// The braces fill scope, threshold and value in that order. The result must stay in step with
// compact_ten_percent, which spells out the same discount as JSON.
FenwoldCoreDiscount ten_percent_from_three() {
  return {FenwoldCoreDiscountScope::Bin,
          FenwoldCoreDiscountThreshold::BinCount{"bin-1", 3},
          percent::FenwoldCorePercent{dec("10")}};
}

// The quantity has no label, so its JSON holds just amount and unit. The currency result is
// dereferenced unchecked, which is fine only for a known code such as USD.
FenwoldCoreDiscount two_usd_from_five_kg() {
  return {
      FenwoldCoreDiscountScope::OrderTotal,
      FenwoldCoreDiscountThreshold::OrderQuantity{quantity::FenwoldCoreQuantity{
          dec("5"), unit::FenwoldCoreUnit::MassKg, std::nullopt}},
      money::FenwoldCoreMoney{dec("2"),
                              *currency::FenwoldCoreCurrency::from_str("USD")}};
}

// The bin minimum is a bare JSON number, while the percent is a quoted string.
constexpr std::string_view compact_ten_percent =
    R"({"scope":"bin","threshold":{"kind":"bin_count","amount":{"bin_id":"bin-1","min":3}},)"
    R"("value":{"kind":"percent","amount":{"value":"10"}}})";

TEST(DiscountJson, WritesCompactFormInDeclarationOrder) {
  EXPECT_EQ(json::to_json_compact(ten_percent_from_three()),
            compact_ten_percent);
  // The kind of the value follows from which type it holds: a money amount is tagged
  // money_per_bin, a percent is tagged percent.
  EXPECT_EQ(
      json::to_json_compact(two_usd_from_five_kg()),
      R"({"scope":"order_total","threshold":{"kind":"order_quantity","amount":)"
      R"({"min":{"amount":"5","unit":"kg"}}},"value":{"kind":"money_per_bin",)"
      R"("amount":{"amount":"2","currency":"USD"}}})");
}

// Two discounts in four layouts, each read straight from text and again through a parsed value,
// give sixteen comparisons. The text is streamed on failure to show which layout broke.
TEST(DiscountJson, WrittenFormsReadBackEqual) {
  for (const FenwoldCoreDiscount& discount :
       {ten_percent_from_three(), two_usd_from_five_kg()}) {
    const json::Value value = json::to_value(discount);
    for (const std::string& text :
         {json::write_compact(value), json::write_pretty(value),
          json::write_compact_sorted(value),
          json::write_pretty_sorted(value)}) {
      EXPECT_EQ(read_ok<FenwoldCoreDiscount>(text), discount) << text;
      EXPECT_EQ(json::decode<FenwoldCoreDiscount>(json::parse(text).value()),
                discount)
          << text;
    }
  }
}

// 12.50 comes out as 12.5. The search text includes the closing quote and brace, so output that
// kept the trailing zero would not match.
TEST(DiscountJson, PercentKeepsDecimalText) {
  FenwoldCoreDiscount discount = ten_percent_from_three();
  discount.value = percent::FenwoldCorePercent{dec("12.50")};
  EXPECT_NE(json::to_json_compact(discount).find(R"({"value":"12.5"})"),
            std::string::npos);
}

// Four texts must all give the same discount. They show, in turn: keys in another order, with
// amount ahead of kind; unknown keys ignored at three depths; the scope as an object with a null
// value, and tagged values as two-element arrays; the whole discount as an array in field order.
// Adjacent literals join, so the commas alone separate the cases.
TEST(DiscountJson, ReadsOtherAcceptedForms) {
  for (
      std::string_view text : {
          R"({"value":{"amount":{"value":"10"},"kind":"percent"},"scope":"bin",)"
          R"("threshold":{"amount":{"min":3,"bin_id":"bin-1"},"kind":"bin_count"}})",
          R"({"scope":"bin","note":"x","threshold":{"kind":"bin_count","amount":)"
          R"({"bin_id":"bin-1","min":3,"more":1},"extra":0},"value":{"kind":"percent",)"
          R"("amount":{"value":"10"}}})",
          R"({"scope":{"bin":null},"threshold":["bin_count",{"bin_id":"bin-1","min":3}],)"
          R"("value":["percent",["10"]]})",
          R"(["bin",{"kind":"bin_count","amount":{"bin_id":"bin-1","min":3}},)"
          R"({"kind":"percent","amount":{"value":"10"}}])",
      }) {
    EXPECT_EQ(read_ok<FenwoldCoreDiscount>(text), ten_percent_from_three())
        << text;
  }
}

// The accepted range is 0 to 4294967295, which is 2^32 - 1; one step beyond either end is refused.
TEST(DiscountJson, BinCountMinIsAnUnsigned32BitInteger) {
  auto with_min = [](std::string_view min) {
    return R"({"kind":"bin_count","amount":{"bin_id":"b","min":)" +
           std::string(min) + "}}";
  };
  EXPECT_EQ(read_ok<FenwoldCoreDiscountThreshold>(with_min("0")),
            FenwoldCoreDiscountThreshold(
                FenwoldCoreDiscountThreshold::BinCount{"b", 0}));
  EXPECT_EQ(read_ok<FenwoldCoreDiscountThreshold>(with_min("4294967295")),
            FenwoldCoreDiscountThreshold(
                FenwoldCoreDiscountThreshold::BinCount{"b", 4294967295u}));
  // The column is that of the number's last character. The value starts at column 50, so -1 ends
  // at 51 and the ten digits of 4294967296 end at 59.
  EXPECT_EQ(read_error<FenwoldCoreDiscountThreshold>(with_min("-1")),
            "invalid value: integer `-1`, expected u32 at line 1 column 51");
  EXPECT_EQ(
      read_error<FenwoldCoreDiscountThreshold>(with_min("4294967296")),
      "invalid value: integer `4294967296`, expected u32 at line 1 column 59");
  // A fraction part makes the number floating point, so 3.0 is refused although it equals a whole
  // number.
  EXPECT_EQ(decode_reason<FenwoldCoreDiscountThreshold>(with_min("3.0"),
                                                        json::ReadPath::text),
            "invalid type: floating point `3.0`, expected u32");
}

// Scope names get neither case folding nor a fallback: Bin fails just as an unknown word does.
TEST(DiscountJson, ScopeNamesAreExact) {
  EXPECT_EQ(
      read_error<FenwoldCoreDiscountScope>(R"("total")"),
      "unknown variant `total`, expected `bin` or `order_total` at line 1 "
      "column 7");
  EXPECT_EQ(read_error<FenwoldCoreDiscountScope>(R"("Bin")"),
            "unknown variant `Bin`, expected `bin` or `order_total` at line 1 "
            "column 5");
  EXPECT_EQ(json::to_json_compact(FenwoldCoreDiscountScope::OrderTotal),
            R"("order_total")");
}

// Holds views and owns no text, so the strings behind them must live until the tests have run.
// Passing the result of discount_with directly would leave a dangling view; hence the named
// constants.
struct RefusalCase {
  std::string_view text;
  std::string_view reason;
};

class DiscountJsonRefuses : public testing::TestWithParam<RefusalCase> {};

// Both read paths refuse these inputs with the same message.
TEST_P(DiscountJsonRefuses, WithTheSameMessageOnBothPaths) {
  EXPECT_EQ(
      decode_reason<FenwoldCoreDiscount>(GetParam().text, json::ReadPath::text),
      GetParam().reason);
  EXPECT_EQ(decode_reason<FenwoldCoreDiscount>(GetParam().text,
                                               json::ReadPath::buffered),
            GetParam().reason);
}

// A valid threshold for cases whose fault lies in another field, so that the threshold cannot be
// what fails.
constexpr std::string_view threshold_ok =
    R"({"kind":"bin_count","amount":{"bin_id":"b","min":1}})";

// Pastes the three pieces in as raw JSON without quoting or checking them, so a scope must bring
// its own quotes. The fixed order scope, threshold, value also decides the columns seen in error
// messages.
std::string discount_with(std::string_view scope, std::string_view threshold,
                          std::string_view value) {
  return R"({"scope":)" + std::string(scope) + R"(,"threshold":)" +
         std::string(threshold) + R"(,"value":)" + std::string(value) + "}";
}

const std::string bad_scope_total = discount_with(
    R"("total")", threshold_ok, R"({"kind":"percent","amount":{"value":"1"}})");
// A threshold may itself be an array of kind and data, but the data inside a kind/amount object
// must be an object.
const std::string bad_threshold_array_data =
    discount_with(R"("bin")", R"({"kind":"bin_count","amount":["bin-1",3]})",
                  R"({"kind":"percent","amount":{"value":"1"}})");
const std::string bad_order_quantity_data =
    discount_with(R"("bin")", R"({"kind":"order_quantity","amount":"5 kg"})",
                  R"({"kind":"percent","amount":{"value":"1"}})");
const std::string bad_percent_without_amount =
    discount_with(R"("bin")", threshold_ok, R"({"kind":"percent"})");
// Kinds are case sensitive, so Percent is not percent.
const std::string bad_value_kind = discount_with(
    R"("bin")", threshold_ok, R"({"kind":"Percent","amount":{"value":"1"}})");
// The word bin names a scope but is no threshold kind.
const std::string bad_threshold_kind = discount_with(
    R"("bin")", R"({"kind":"bin","amount":{"bin_id":"b","min":1}})",
    R"({"kind":"percent","amount":{"value":"1"}})");
const std::string bad_threshold_without_kind =
    discount_with(R"("bin")", R"({"amount":{"bin_id":"b","min":1}})",
                  R"({"kind":"percent","amount":{"value":"1"}})");
const std::string bad_bin_count_without_min =
    discount_with(R"("bin")", R"({"kind":"bin_count","amount":{"bin_id":"b"}})",
                  R"({"kind":"percent","amount":{"value":"1"}})");
// The array form needs both the kind and its data; one element is too short.
const std::string bad_threshold_short_array =
    discount_with(R"("bin")", R"(["bin_count"])",
                  R"({"kind":"percent","amount":{"value":"1"}})");
// A bare string is enough for a scope but not for a threshold, which must carry data.
const std::string bad_threshold_string =
    discount_with(R"("bin")", R"("bin_count")",
                  R"({"kind":"percent","amount":{"value":"1"}})");
const std::string bad_money_amount = discount_with(
    R"("bin")", threshold_ok,
    R"({"kind":"money_per_bin","amount":{"amount":2,"currency":"USD"}})");
// Repeating a key is an error even when both values agree.
const std::string bad_duplicate_kind = discount_with(
    R"("bin")", threshold_ok,
    R"({"kind":"percent","kind":"percent","amount":{"value":"1"}})");

// Several inputs have more than one fault, and the expected reason fixes which is reported. An
// empty object names scope, the first field. A wrong or repeated scope is reported before the
// missing threshold. With an empty threshold and the value 5, the threshold comes first in the
// text and its missing kind is what is named.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiscountJsonRefuses,
    testing::Values(
        RefusalCase{"{}", "missing field `scope`"},
        RefusalCase{R"({"scope":"bin"})", "missing field `threshold`"},
        RefusalCase{R"({"threshold":{},"scope":"bin","value":5})",
                    "missing field `kind`"},
        RefusalCase{R"({"scope":"bin","scope":"bin"})",
                    "duplicate field `scope`"},
        RefusalCase{
            R"(["bin",{"kind":"bin_count","amount":{"bin_id":"b","min":1}}])",
            "invalid length 2, expected struct FenwoldCoreDiscount with 3 "
            "elements"},
        RefusalCase{R"("bin")",
                    "invalid type: string \"bin\", expected struct "
                    "FenwoldCoreDiscount"},
        RefusalCase{R"({"scope":1})",
                    "invalid type: integer `1`, expected variant identifier"},
        RefusalCase{bad_scope_total,
                    "unknown variant `total`, expected `bin` or `order_total`"},
        RefusalCase{bad_threshold_array_data,
                    "invalid type: sequence, expected struct variant "
                    "FenwoldCoreDiscountThreshold::BinCount"},
        RefusalCase{bad_order_quantity_data,
                    "invalid type: string \"5 kg\", expected struct variant "
                    "FenwoldCoreDiscountThreshold::OrderQuantity"},
        RefusalCase{bad_percent_without_amount, "missing field `amount`"},
        RefusalCase{
            bad_value_kind,
            "unknown variant `Percent`, expected `money_per_bin` or `percent`"},
        RefusalCase{
            bad_threshold_kind,
            "unknown variant `bin`, expected `bin_count` or `order_quantity`"},
        RefusalCase{bad_threshold_without_kind, "missing field `kind`"},
        RefusalCase{bad_bin_count_without_min, "missing field `min`"},
        RefusalCase{bad_threshold_short_array,
                    "invalid length 1, expected adjacently tagged enum "
                    "FenwoldCoreDiscountThreshold"},
        RefusalCase{
            bad_threshold_string,
            "invalid type: string \"bin_count\", expected adjacently tagged "
            "enum FenwoldCoreDiscountThreshold"},
        RefusalCase{bad_money_amount,
                    "invalid type: integer `2`, expected a string"},
        RefusalCase{bad_duplicate_kind, "duplicate field `kind`"}));

TEST(DiscountJson, ErrorsNameLineAndColumn) {
  // Column 67 is the bracket that closes the array given as data, so the error points to the end
  // of the refused value.
  EXPECT_EQ(read_error<FenwoldCoreDiscount>(bad_threshold_array_data),
            "invalid type: sequence, expected struct variant "
            "FenwoldCoreDiscountThreshold::BinCount at line 1 column 67");
  EXPECT_EQ(read_error<FenwoldCoreDiscount>("{\n  \"scope\": \"bin\"\n}"),
            "missing field `threshold` at line 3 column 1");
}

}  // namespace
}  // namespace fenwold_core::discount
