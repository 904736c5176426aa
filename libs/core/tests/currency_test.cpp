/*
 * Checks that the currency parser trims outer white space, upper-cases letters and then wants
 * exactly three ASCII letters. XYZ passes, so the code need not name a real currency.
 */
#include <string_view>

#include <gtest/gtest.h>

#include "fenwold_core/currency.hpp"

namespace fenwold_core::currency {
namespace {

TEST(Currency, ReadsThreeLettersUpperCased) {
  struct Case {
    std::string_view input;
    std::string_view code;
  };
  // The escaped bytes around gbp are white space outside ASCII, which must be trimmed too.
  for (const Case& c : {Case{"USD", "USD"}, Case{"eur", "EUR"},
                        Case{"cHf", "CHF"}, Case{"  jpy\t", "JPY"},
                        Case{"\xE2\x80\x83"
                             "gbp"
                             "\xC2\xA0",
                             "GBP"},
                        Case{"XYZ", "XYZ"}}) {
    const auto currency = FenwoldCoreCurrency::from_str(c.input);
    ASSERT_TRUE(currency.has_value()) << c.input;
    EXPECT_EQ(currency->code(), c.code);
    EXPECT_EQ(currency->to_string(), c.code);
  }
}

TEST(Currency, RefusesAnythingButThreeAsciiLetters) {
  // Two ASCII letters plus one non-ASCII letter make three characters, yet must still fail.
  for (std::string_view input : {"", "   ", "US", "US1", "USDX", "U D",
                                 "US\xC3\x84", "\xC3\x84US", "1SD", "U-D"}) {
    const auto currency = FenwoldCoreCurrency::from_str(input);
    ASSERT_FALSE(currency.has_value()) << input;
    EXPECT_EQ(currency.error().message(), "currency must be a 3-letter code");
  }
}

TEST(Currency, EqualByLetters) {
  // Equal because the letters are stored upper-cased, whatever the input case.
  EXPECT_EQ(*FenwoldCoreCurrency::from_str("usd"),
            *FenwoldCoreCurrency::from_str("USD"));
  EXPECT_FALSE(*FenwoldCoreCurrency::from_str("USD") ==
               *FenwoldCoreCurrency::from_str("EUR"));
}

}  // namespace
}  // namespace fenwold_core::currency
