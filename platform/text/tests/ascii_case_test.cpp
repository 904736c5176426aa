/*
 * Checks that ASCII case mapping and comparison leave non-ASCII bytes alone.
 */
#include "fenwold/platform/text/ascii_case.hpp"

#include <gtest/gtest.h>

namespace fenwold::platform::text {
namespace {

TEST(AsciiCaseTest, OnlyAsciiCapitalsChange) {
  // The characters @, [ and ` sit right beside the letter ranges, so a bound that is off by one
  // would show.
  EXPECT_EQ(ascii_lower("Kg-LB_@[`Z"), "kg-lb_@[`z");
  EXPECT_EQ(ascii_lower("ÄPFEL"), "Äpfel");
  // Splitting the literal keeps the "A" out of the hex escape.
  EXPECT_EQ(ascii_lower("\xff" "A"), "\xff" "a");
  EXPECT_EQ(ascii_upper("eur-usd_@{`a"), "EUR-USD_@{`A");
  EXPECT_EQ(ascii_upper("äpfel"), "äPFEL");
}

TEST(AsciiCaseTest, ComparesIgnoringAsciiCaseOnly) {
  EXPECT_TRUE(equals_ignoring_ascii_case("%2E", "%2e"));
  EXPECT_TRUE(equals_ignoring_ascii_case("ABCdef", "abcDEF"));
  EXPECT_FALSE(equals_ignoring_ascii_case("abc", "abcd"));
  EXPECT_FALSE(equals_ignoring_ascii_case("Ä", "ä"));
}

}  // namespace
}  // namespace fenwold::platform::text
