/*
 * Fixes the JSON form of decimals, money and percents, including the exact wording and position of
 * read errors. Decimals travel as strings, and the money and percent tests build on that rule.
 * Expected objects come from the small helpers dec and money, while the shared support functions
 * do the reading. The separate decimal_str functions are compared with the ordinary decimal codec
 * so that the two cannot drift apart.
 */
#include <string_view>

#include <gtest/gtest.h>

#include "decimal_printers.hpp"
#include "fenwold_core/decimal_str.hpp"
#include "fenwold_core/money.hpp"
#include "fenwold_core/percent.hpp"
#include "json_test_support.hpp"

namespace fenwold_core::money {
namespace {

using decimal::FenwoldCoreDecimal;
using percent::FenwoldCorePercent;
using namespace testing_support;

FenwoldCoreDecimal dec(std::string_view text) {
  return FenwoldCoreDecimal::from_str(text).value();
}

// Dereferences the currency lookup unchecked, so the code must be one that from_str accepts.
FenwoldCoreMoney money(std::string_view amount, std::string_view currency) {
  return {dec(amount), *currency::FenwoldCoreCurrency::from_str(currency)};
}

// Writing drops leading and trailing zeros and the sign of a zero. Reading allows an underscore
// between digits but refuses a JSON number and exponent notation.
TEST(DecimalJson, WritesNormalisedTextAndReadsStringsOnly) {
  EXPECT_EQ(json::to_json_compact(dec("001.2500")), R"("1.25")");
  EXPECT_EQ(json::to_json_compact(dec("-0.0")), R"("0")");
  EXPECT_EQ(read_ok<FenwoldCoreDecimal>(R"("1_000.5")"), dec("1000.5"));
  EXPECT_EQ(read_error<FenwoldCoreDecimal>("12"),
            "invalid type: integer `12`, expected a string at line 1 column 2");
  // The leading blank counts as column 1, which puts the closing quote of the string at column 6.
  EXPECT_EQ(read_error<FenwoldCoreDecimal>(R"( "1e5")"),
            "Invalid decimal: unknown character at line 1 column 6");
}

TEST(DecimalStr, SameJsonAsTheDecimalItself) {
  for (std::string_view text :
       {"0", "-12.5", "0.0000000000000000000000000001"}) {
    EXPECT_EQ(decimal_str::serialize(dec(text)), json::encode(dec(text)));
  }
  // Whole results are compared, not just values, so for input that fails both routes must give
  // equal errors as well. The number 1.5 and null are here for that reason.
  for (std::string_view input : {R"("1.50")", R"(" 1")", R"(1.5)", R"(null)"}) {
    const auto value = json::parse(input).value();
    const auto by_field = decimal_str::deserialize(value);
    const auto by_codec = json::decode<FenwoldCoreDecimal>(value);
    EXPECT_EQ(by_field, by_codec) << input;
  }
  EXPECT_EQ(decimal_str::serialize(dec("2.500")), json::Value("2.5"));
}

TEST(MoneyJson, WritesAmountThenCurrencyAndReadsBack) {
  const FenwoldCoreMoney price = money("2.50", "EUR");
  const std::string text = json::to_json_compact(price);
  EXPECT_EQ(text, R"({"amount":"2.5","currency":"EUR"})");
  // The text holds 2.5 while price was built from 2.50, so equality must not depend on trailing
  // zeros.
  EXPECT_EQ(read_ok<FenwoldCoreMoney>(text), price);
}

// The currency is trimmed and its case ignored, so " usd " equals USD. The unknown key note is
// skipped.
TEST(MoneyJson, ReadsKeysInAnyOrderAndCurrencyInAnyCase) {
  EXPECT_EQ(
      read_ok<FenwoldCoreMoney>(R"({"currency":" usd ","amount":"1.50"})"),
      money("1.5", "USD"));
  EXPECT_EQ(
      read_ok<FenwoldCoreMoney>(R"({"amount":"3","note":1,"currency":"Jpy"})"),
      money("3", "JPY"));
}

TEST(MoneyJson, ArrayForm) {
  EXPECT_EQ(read_ok<FenwoldCoreMoney>(R"(["2.50","EUR"])"),
            money("2.5", "EUR"));
  EXPECT_EQ(
      read_error<FenwoldCoreMoney>(R"(["2.50"])"),
      "invalid length 1, expected struct FenwoldCoreMoney with 2 elements "
      "at line 1 column 8");
  // Checks just that a third element is refused, leaving the wording open.
  EXPECT_NE(read_error<FenwoldCoreMoney>(R"(["2.50","EUR","x"])"), "<read>");
}

// The position depends on the kind of error. A bad value is reported at its last character, so
// "US" ends at column 29 and "US1" at column 30. A missing field is reported at the closing brace.
// A repeated key is reported at the end of its second occurrence, column 22 here, before its value
// is read.
TEST(MoneyJson, RefusesWithExactMessages) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  for (const Case& c : {
           Case{R"({"amount": 5, "currency": "USD"})",
                "invalid type: integer `5`, expected a string at line 1 column "
                "12"},
           Case{R"({"amount":"1","currency":"US"})",
                "currency must be a 3-letter code at line 1 column 29"},
           Case{R"({"amount":"1","currency":"US1"})",
                "currency must be a 3-letter code at line 1 column 30"},
           Case{R"({"amount":"1.2.3","currency":"EUR"})",
                "Invalid decimal: two decimal points at line 1 column 17"},
           Case{"{}", "missing field `amount` at line 1 column 2"},
           Case{R"({"amount":"1"})",
                "missing field `currency` at line 1 column 14"},
           Case{"{\n  \"currency\": \"EUR\"\n}",
                "missing field `amount` at line 3 column 1"},
           Case{R"("x")",
                "invalid type: string \"x\", expected struct FenwoldCoreMoney "
                "at "
                "line 1 column 3"},
           Case{R"({"amount":"1","amount":"2","currency":"EUR"})",
                "duplicate field `amount` at line 1 column 22"},
       }) {
    EXPECT_EQ(read_error<FenwoldCoreMoney>(c.text), c.message) << c.text;
  }
}

// A percent is an object with one field, not a bare string like a decimal.
TEST(PercentJson, WritesNormalisedValue) {
  EXPECT_EQ(json::to_json_compact(FenwoldCorePercent{dec("12.50")}),
            R"({"value":"12.5"})");
}

// Reading sets no 0 to 100 limit: both -5 and 150 are accepted. Code that needs a range must check
// it itself.
TEST(PercentJson, ReadsObjectOrArray) {
  EXPECT_EQ(read_ok<FenwoldCorePercent>(R"({"extra":[1,2],"value":"-5"})"),
            FenwoldCorePercent{dec("-5")});
  EXPECT_EQ(read_ok<FenwoldCorePercent>(R"(["150"])"),
            FenwoldCorePercent{dec("150")});
}

TEST(PercentJson, RefusesWithExactMessages) {
  EXPECT_EQ(read_error<FenwoldCorePercent>(R"({"value":"1","value":"2"})"),
            "duplicate field `value` at line 1 column 20");
  // An empty array is an array of the wrong length, not a wrong type, so the message counts
  // elements.
  EXPECT_EQ(
      read_error<FenwoldCorePercent>("[]"),
      "invalid length 0, expected struct FenwoldCorePercent with 1 element "
      "at line 1 column 2");
  EXPECT_EQ(
      read_error<FenwoldCorePercent>(R"({"value":10})"),
      "invalid type: integer `10`, expected a string at line 1 column 11");
  EXPECT_EQ(
      read_error<FenwoldCorePercent>("true"),
      "invalid type: boolean `true`, expected struct FenwoldCorePercent at "
      "line 1 column 4");
}

}  // namespace
}  // namespace fenwold_core::money
