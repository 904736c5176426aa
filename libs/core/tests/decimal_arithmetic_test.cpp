/*
 * Pins down multiplication and division of decimals with a 96-bit mantissa and a scale of at most
 * 28. Inexact results keep as many places as fit and round exact halves to the even digit. Tables
 * of operands and expected text drive the main checks, and separate tests cover scales, the sign
 * of zero and the error kinds. The text form drops trailing fractional zeros, so tests that care
 * about scale ask for it directly. Operands are parsed from text, so a parser failure shows up
 * here too.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "decimal_printers.hpp"
#include "fenwold_core/decimal.hpp"

namespace fenwold_core::decimal {
namespace {

using ErrorKind = FenwoldCoreDecimalArithmeticError::Kind;

// Throws when the text does not parse, so a mistyped operand fails its test instead of yielding a
// wrong value.
FenwoldCoreDecimal dec(std::string_view text) {
  return FenwoldCoreDecimal::from_str(text).value();
}

// The largest mantissa, 2^96 - 1, at scale 0.
constexpr std::string_view max = "79228162514264337593543950335";
constexpr std::string_view negative_max = "-79228162514264337593543950335";

struct BinaryCase {
  std::string_view left;
  std::string_view right;
  std::string_view result;  // text form, or empty when it fails
};

class DecimalMul : public testing::TestWithParam<BinaryCase> {};

// Compares text only, so a product with extra trailing zeros would still pass here;
// ExactProductHasSumOfScales covers the scale.
TEST_P(DecimalMul, ProductRoundedHalfEvenAtLargestFittingScale) {
  const auto product = dec(GetParam().left).mul(dec(GetParam().right));
  ASSERT_TRUE(product.has_value()) << product.error().message();
  EXPECT_EQ(product->to_string(), GetParam().result);
}

// The tiny operands have scales adding up to 29 or 30, so one or two digits must go. 15 at scale
// 29 is 1.5 units of the last place and rounds to 2; 25 is 2.5 and also rounds to 2; 251 at scale
// 30 is 2.51, just over the half, and rounds to 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalMul,
    testing::Values(
        BinaryCase{"2", "3", "6"}, BinaryCase{"1.1", "1.1", "1.21"},
        BinaryCase{"-1.5", "2", "-3"}, BinaryCase{"-1.5", "-2", "3"},
        BinaryCase{"4294967296", "4294967296", "18446744073709551616"},
        BinaryCase{"18446744073709551616", "4294967295",
                   "79228162495817593519834398720"},
        BinaryCase{max, "1", max},
        BinaryCase{"0.0000000000000000000000000001", max,
                   "7.9228162514264337593543950335"},
        // The full 192-bit product, cut back to 26 places.
        BinaryCase{"7.9228162514264337593543950335",
                   "7.9228162514264337593543950335",
                   "62.77101735386680763835789423"},
        BinaryCase{"123456789012.345678901234", "987654321.000000001",
                   "121932631124828532235.93908134"},
        // Odd last digit, exact half: to the even digit above.
        BinaryCase{max, "0.5", "39614081257132168796771975168"},
        // Scale sums above 28.
        BinaryCase{"-3.25", "0.0000000000000000000000000001",
                   "-0.0000000000000000000000000003"},
        BinaryCase{"0.00000000000005", "0.000000000000001", "0"},
        BinaryCase{"0.00000000000015", "0.000000000000001",
                   "0.0000000000000000000000000002"},
        BinaryCase{"0.00000000000025", "0.000000000000001",
                   "0.0000000000000000000000000002"},
        BinaryCase{"0.000000000000251", "0.000000000000001",
                   "0.0000000000000000000000000003"},
        BinaryCase{"-0.000000000000249", "0.000000000000001",
                   "-0.0000000000000000000000000002"}));

TEST(DecimalMul, MaxTimesMinusOneIsNegatedMax) {
  EXPECT_EQ(dec(max).mul(dec("-1"))->to_string(), negative_max);
}

TEST(DecimalMul, ZeroProductIsNeverNegative) {
  // The third pair has no zero operand: its product, -10^-29, only becomes zero by rounding. The
  // sign must therefore be cleared after rounding, not just when an operand is zero.
  for (const auto& [left, right] :
       {std::pair{"-5", "0"}, std::pair{"0", "-0.5"},
        std::pair{"-0.00000000000001", "0.000000000000001"}}) {
    const auto product = dec(left).mul(dec(right));
    ASSERT_TRUE(product.has_value());
    EXPECT_TRUE(product->is_zero()) << left << " * " << right;
    EXPECT_FALSE(product->is_sign_negative()) << left << " * " << right;
  }
}

TEST(DecimalMul, ProductBeyondRangeFails) {
  // The last two pairs hit the limit exactly: 2^48 * 2^48 and 2^95 * 2 are both 2^96, one more
  // than the largest mantissa, and whole numbers have no places to give up.
  for (const auto& [left, right] :
       {std::pair{max, std::string_view("2")}, std::pair{max, max},
        std::pair{std::string_view("281474976710656"),
                  std::string_view("-281474976710656")},
        std::pair{std::string_view("39614081257132168796771975168"),
                  std::string_view("2")}}) {
    const auto product = dec(left).mul(dec(right));
    // The streamed text is evaluated only when the assertion fails, that is, when a product exists
    // to print.
    ASSERT_FALSE(product.has_value()) << product->to_string();
    EXPECT_EQ(product.error().kind(), ErrorKind::OutOfRange);
    EXPECT_EQ(product.error().message(), "decimal result out of range");
  }
}

TEST(DecimalMul, ExactProductHasSumOfScales) {
  // 1.50 * 2.0 is 3.000, scale 2 + 1. The text form would show only 3.
  EXPECT_EQ(dec("1.50").mul(dec("2.0"))->scale(), 3u);
}

class DecimalDiv : public testing::TestWithParam<BinaryCase> {};

TEST_P(DecimalDiv, QuotientRoundedHalfEvenAtLargestFittingScale) {
  const auto quotient = dec(GetParam().left).div(dec(GetParam().right));
  ASSERT_TRUE(quotient.has_value()) << quotient.error().message();
  EXPECT_EQ(quotient->to_string(), GetParam().result);
}

// 10 / 3 keeps all 28 places because 33333333333333333333333333333 is still below 2^96. The
// largest value divided by 2 ends in 167.5 and has no room for another place, so it goes to the
// even 168. In the last case the quotient is 7922816251426433759354395033.57..., which at scale 1
// would round up to exactly 2^96.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalDiv,
    testing::Values(
        BinaryCase{"2", "3", "0.6666666666666666666666666667"},
        BinaryCase{"10", "3", "3.3333333333333333333333333333"},
        BinaryCase{"1", "-3", "-0.3333333333333333333333333333"},
        BinaryCase{"-2", "-3", "0.6666666666666666666666666667"},
        BinaryCase{"1", "2", "0.5"}, BinaryCase{"-1", "4", "-0.25"},
        BinaryCase{"1", "453.59237", "0.002204622621848775807229738"},
        BinaryCase{"10", "453.59237", "0.0220462262184877580722973801"},
        BinaryCase{max, "1", max},
        BinaryCase{max, "3", "26409387504754779197847983445"},
        BinaryCase{max, "2", "39614081257132168796771975168"},
        BinaryCase{max, "7.9228162514264337593543950335",
                   "10000000000000000000000000000"},
        BinaryCase{"1", max, "0"},
        BinaryCase{"1", "1.0000000000000000000000000001",
                   "0.9999999999999999999999999999"},
        BinaryCase{"7922816251426433759354395033.5", "0.1", max},
        BinaryCase{"-7", "0.0000000000000000000000000003",
                   "-23333333333333333333333333333"},
        // Exact halves at the last place go to the even digit.
        BinaryCase{"0.0000000000000000000000000003", "2",
                   "0.0000000000000000000000000002"},
        BinaryCase{"0.0000000000000000000000000005", "2",
                   "0.0000000000000000000000000002"},
        // Rounding carries past 96 bits at scale 1; scale 0 holds it.
        BinaryCase{"55459713759985036315480765235", "7",
                   "7922816251426433759354395034"}));

TEST(DecimalDiv, ExactQuotientEndsAtItsLastDigitOrAtScaleDifference) {
  struct Case {
    std::string_view dividend;
    std::string_view divisor;
    std::uint32_t scale;
    std::string_view text;
  };
  // An exact quotient starts from the dividend's scale minus the divisor's, not below 0, and gains
  // only the digits it needs: 2.00 / 1 stays at 2, 10 / 4 goes from 0 to 1, and 1 / 0.5 ends at 0
  // rather than -1.
  for (const Case& c : {
           Case{"2.00", "1", 2, "2"},
           Case{"10", "4", 1, "2.5"},
           Case{"1", "0.5", 0, "2"},
           Case{"100", "1.00", 0, "100"},
           // The last digit comes more than 19 places after the point.
           Case{"1", "1048576", 20, "0.00000095367431640625"},
           // Zeros up to scale 0 after an early exact end.
           Case{"5", "0.0000000000000000000000000004", 0, "12500000000000000000000000000"},
           Case{"0.75", "0.0000000000000000000000000003", 0, "2500000000000000000000000000"},
       }) {
    const auto quotient = dec(c.dividend).div(dec(c.divisor));
    ASSERT_TRUE(quotient.has_value()) << c.dividend << " / " << c.divisor;
    EXPECT_EQ(quotient->scale(), c.scale) << c.dividend << " / " << c.divisor;
    EXPECT_EQ(quotient->to_string(), c.text);
  }
}

// At 28 places this quotient happens to end in 0. It is inexact, so that zero is a real digit and
// stays; the text form would hide it, hence the checks on scale and mantissa.
TEST(DecimalDiv, InexactQuotientKeepsTrailingZeroOfLastPlace) {
  const auto quotient = dec("1").div(dec("453.59237"));
  ASSERT_TRUE(quotient.has_value());
  EXPECT_EQ(quotient->scale(), 28u);
  EXPECT_TRUE(quotient->mantissa() ==
              dec("22046226218487758072297380").mantissa());
}

// Dividing by -7 would give a negative zero if the signs were simply combined.
TEST(DecimalDiv, ZeroDividendGivesPlainZero) {
  for (std::string_view dividend : {"0", "-0.000", "0.0"}) {
    const auto quotient = dec(dividend).div(dec("-7"));
    ASSERT_TRUE(quotient.has_value());
    EXPECT_TRUE(quotient->is_zero());
    EXPECT_FALSE(quotient->is_sign_negative());
  }
  // Half a unit of the last place rounds to the even digit 0, and the sign must go with it.
  const auto tiny = dec("-0.0000000000000000000000000001").div(dec("2"));
  ASSERT_TRUE(tiny.has_value());
  EXPECT_TRUE(tiny->is_zero());
  EXPECT_FALSE(tiny->is_sign_negative());
}

// Zero divided by zero is an error as well, so a shortcut for zero dividends must not come before
// the divisor check. The divisor 0.00 shows that a zero with a scale counts.
TEST(DecimalDiv, DivisionByZeroFails) {
  for (std::string_view dividend : {"5", "0", "-0.5"}) {
    const auto quotient = dec(dividend).div(dec("0.00"));
    ASSERT_FALSE(quotient.has_value());
    EXPECT_EQ(quotient.error().kind(), ErrorKind::DivisionByZero);
    EXPECT_EQ(quotient.error().message(), "decimal division by zero");
  }
}

TEST(DecimalDiv, QuotientBeyondRangeFails) {
  // 1000 / 10^-28 is 10^31, far above the limit of about 7.9 * 10^28. The last pair overshoots the
  // limit by only about 8.
  for (const auto& [dividend, divisor] :
       {std::pair{max, std::string_view("0.1")},
        std::pair{max, std::string_view("0.5")},
        std::pair{std::string_view("1000"),
                  std::string_view("0.0000000000000000000000000001")},
        std::pair{negative_max,
                  std::string_view("0.9999999999999999999999999999")}}) {
    const auto quotient = dec(dividend).div(dec(divisor));
    ASSERT_FALSE(quotient.has_value()) << quotient->to_string();
    EXPECT_EQ(quotient.error().kind(), ErrorKind::OutOfRange);
  }
}

}  // namespace
}  // namespace fenwold_core::decimal
