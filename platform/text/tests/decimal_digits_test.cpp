/*
 * Checks that parsing accepts a whole run of digits up to UINT64_MAX and gives no value for empty
 * text, signs, spaces, trailing letters or overflow.
 */
#include "fenwold/platform/text/decimal_digits.hpp"

#include <gtest/gtest.h>

namespace fenwold::platform::text {
namespace {

TEST(DecimalDigits, ReadsOnlyDigitsThatFit) {
  const struct {
    std::string_view text;
    std::optional<std::uint64_t> value;
  } cases[] = {
      {"0", 0},
      {"4201", 4201},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},  // one past 64 bits
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"12a", std::nullopt},
  };
  for (const auto& row : cases) {
    // The quotes make empty and space-padded inputs visible in a failure message.
    EXPECT_EQ(parse_decimal_digits(row.text), row.value) << '"' << row.text << '"';
  }
}

}  // namespace
}  // namespace fenwold::platform::text
