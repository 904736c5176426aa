/*
 * Checks decimals as values: building them from parts and integers, printing, normalising,
 * comparing, and rounding to a number of places. Numerically equal values may differ in scale, so
 * 1.0 and 1 compare equal while their scales are tested apart. A zero carries no minus sign,
 * whether it was built that way or reached by rounding. Rounding takes its rule as an argument,
 * and the same inputs are run under both rules to show where they part.
 */
#include <compare>
#include <string_view>

#include <gtest/gtest.h>

#include "decimal_printers.hpp"
#include "fenwold_core/decimal.hpp"

namespace fenwold_core::decimal {
namespace {

FenwoldCoreDecimal dec(std::string_view text) {
  return FenwoldCoreDecimal::from_str(text).value();
}

TEST(DecimalParts, TextFormFromMantissaAndScale) {
  struct Case {
    unsigned __int128 mantissa;
    std::uint32_t scale;
    bool negative;
    std::string_view text;
  };
  // Only fractional zeros are dropped: 1000 at scale 1 prints as 100, not 1. The mantissas 10^20 +
  // 1 and 1.2 * 10^21 are multiplied up in the Mantissa type because they do not fit in 64 bits.
  for (const Case& c : {Case{0, 5, true, "0"},
                        Case{1, 28, false, "0.0000000000000000000000000001"},
                        Case{12345, 2, true, "-123.45"},
                        Case{1000, 1, false, "100"}, Case{100, 0, false, "100"},
                        // Zeros inside and around the 19 lowest digits.
                        Case{10'000'000'000'000'000'005ULL, 0, false, "10000000000000000005"},
                        Case{FenwoldCoreDecimal::Mantissa{10'000'000'000'000'000'000ULL} * 10 + 1,
                             19, true, "-10.0000000000000000001"},
                        Case{FenwoldCoreDecimal::Mantissa{10'000'000'000'000'000'000ULL} * 120,
                             21, false, "1.2"},
                        Case{FenwoldCoreDecimal::max_mantissa, 0, true,
                             "-79228162514264337593543950335"}}) {
    const auto value =
        FenwoldCoreDecimal::from_parts(c.mantissa, c.scale, c.negative);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(value->to_string(), c.text);
  }
}

// Normalising also takes the scale of a zero from 3 down to 0.
TEST(DecimalParts, ZeroDropsItsSign) {
  const auto zero = FenwoldCoreDecimal::from_parts(0, 3, true);
  ASSERT_TRUE(zero.has_value());
  EXPECT_FALSE(zero->is_sign_negative());
  EXPECT_EQ(zero->normalize().scale(), 0u);
}

// Both inputs are one step past a limit: the largest mantissa plus one, and scale 29 where 28 is
// the highest.
TEST(DecimalParts, OutOfRangePartsAreRefused) {
  EXPECT_FALSE(FenwoldCoreDecimal::from_parts(
                   FenwoldCoreDecimal::max_mantissa + 1, 0, false)
                   .has_value());
  EXPECT_FALSE(FenwoldCoreDecimal::from_parts(1, 29, false).has_value());
}

TEST(DecimalParts, IntegersIncludingTheExtremes) {
  EXPECT_EQ(FenwoldCoreDecimal(0).to_string(), "0");
  EXPECT_EQ(FenwoldCoreDecimal(-42).to_string(), "-42");
  // INT64_MIN has no positive int64_t counterpart, so its magnitude cannot be found by negating it
  // in that type.
  EXPECT_EQ(FenwoldCoreDecimal(INT64_MIN).to_string(), "-9223372036854775808");
  EXPECT_EQ(FenwoldCoreDecimal(INT64_MAX).to_string(), "9223372036854775807");
}

TEST(DecimalNormalize, DropsTrailingFractionalZerosOnly) {
  EXPECT_EQ(dec("100").normalize().scale(), 0u);
  EXPECT_EQ(dec("100").normalize().to_string(), "100");
  EXPECT_EQ(dec("1.2500").normalize().scale(), 2u);
  EXPECT_EQ(dec("0.000").normalize().scale(), 0u);
}

struct OrderCase {
  std::string_view left;
  std::string_view right;
  std::strong_ordering order;
};

class DecimalOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(DecimalOrder, ComparesByValueWhateverTheScale) {
  const auto left = dec(GetParam().left);
  const auto right = dec(GetParam().right);
  EXPECT_EQ(left <=> right, GetParam().order);
  // Comparing 0 with an ordering reverses it, so this checks that swapping the operands swaps less
  // and greater.
  EXPECT_EQ(right <=> left, 0 <=> GetParam().order);
  EXPECT_EQ(left == right, GetParam().order == 0);
}

// The last two cases pair equal mantissas at different scales, so comparing mantissas alone would
// call them equal. Bringing them to one scale takes more than 96 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalOrder,
    testing::Values(OrderCase{"1.0", "1", std::strong_ordering::equal},
                    OrderCase{"1.5", "1.50", std::strong_ordering::equal},
                    OrderCase{"0", "-0.00", std::strong_ordering::equal},
                    OrderCase{"-1", "0", std::strong_ordering::less},
                    OrderCase{"-2", "-1", std::strong_ordering::less},
                    OrderCase{"-1.5", "-1.25", std::strong_ordering::less},
                    OrderCase{"0.1", "0.1000000000000000000000000001",
                              std::strong_ordering::less},
                    OrderCase{"2", "1.9999999999999999999999999999",
                              std::strong_ordering::greater},
                    OrderCase{"79228162514264337593543950335",
                              "7922816251426433759354395033.5",
                              std::strong_ordering::greater},
                    OrderCase{"-79228162514264337593543950335",
                              "-7.9228162514264337593543950335",
                              std::strong_ordering::less}));

struct RoundCase {
  std::string_view input;
  std::uint32_t places;
  FenwoldCoreRounding rule;
  std::string_view text;
};

class DecimalRound : public testing::TestWithParam<RoundCase> {};

TEST_P(DecimalRound, RoundsToPlacesUnderRule) {
  const auto rounded =
      dec(GetParam().input).round_dp(GetParam().places, GetParam().rule);
  EXPECT_EQ(rounded.to_string(), GetParam().text);
  // Only an upper bound; FewerPlacesThanAskedKeepsScale checks exact scales.
  EXPECT_LE(rounded.scale(),
            std::max(GetParam().places, dec(GetParam().input).scale()));
}

constexpr auto away = FenwoldCoreRounding::HalfAwayFromZero;
constexpr auto even = FenwoldCoreRounding::HalfEven;

// 2.5 gives 3 away from zero but 2 under half-even, and 0.005 at two places gives 0.01 or 0. All
// dropped digits count at once: 1.2344999 becomes 1.234, where rounding digit by digit would reach
// 1.2345 and then 1.235. Likewise, a single 1 in the 28th place lifts 2.5 above the half, so
// half-even gives 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalRound,
    testing::Values(
        RoundCase{"1.5", 0, away, "2"}, RoundCase{"1.2345", 3, away, "1.235"},
        RoundCase{"-2.5", 0, away, "-3"}, RoundCase{"5.00", 2, away, "5"},
        RoundCase{"0.005", 2, away, "0.01"},
        RoundCase{"1.2344999", 3, away, "1.234"},
        RoundCase{"2.5", 0, even, "2"}, RoundCase{"3.5", 0, even, "4"},
        RoundCase{"-2.5", 0, even, "-2"}, RoundCase{"0.005", 2, even, "0"},
        RoundCase{"2.5000000000000000000000000001", 0, even, "3"},
        RoundCase{"7.9228162514264337593543950335", 0, away, "8"},
        RoundCase{"79228162514264337593543950335", 0, away,
                  "79228162514264337593543950335"},
        RoundCase{"1.25", 5, away, "1.25"}));

TEST(DecimalRound, ValueRoundedToZeroIsNotNegative) {
  const auto rounded = dec("-0.4").round_dp(0, away);
  EXPECT_TRUE(rounded.is_zero());
  EXPECT_FALSE(rounded.is_sign_negative());
}

// Asking for more places than there are adds no zeros: 5.00 stays at scale 2.
TEST(DecimalRound, FewerPlacesThanAskedKeepsScale) {
  EXPECT_EQ(dec("5.00").round_dp(3, away).scale(), 2u);
  EXPECT_EQ(dec("5.000").round_dp(2, away).scale(), 2u);
}

}  // namespace
}  // namespace fenwold_core::decimal
