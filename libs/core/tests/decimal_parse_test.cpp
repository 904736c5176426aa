/*
 * Pins down the text grammar of decimals, how surplus digits are rounded, and which error each bad
 * input gives. Accepted input is checked for both its normalised text and its scale, because the
 * scale keeps written trailing zeros that the text drops. Rejected input is checked for error kind
 * and exact message. Parsing rounds halves away from zero, unlike multiplication and division,
 * which round them to even, so the two must not share a rounding rule.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "decimal_printers.hpp"
#include "fenwold_core/decimal.hpp"

namespace fenwold_core::decimal {
namespace {

using Kind = FenwoldCoreDecimalParseError::Kind;

struct TextCase {
  std::string_view input;
  std::string_view text;  // normalised text form
  // Trailing zeros count: 1.50 has scale 2 although its text is 1.5.
  std::uint32_t scale;    // scale as parsed
};

// Runs for both the Grammar and the Rounding cases. In the latter only the first dropped digit
// decides: a tail of 4999 leaves the last digit alone, a tail of 50 raises it. Places are also
// given up when the mantissa would pass 96 bits: 7922816251426433759354395033.55 would round to
// 2^96 at scale 1, so it ends at scale 0 as 7922816251426433759354395034.
class DecimalParseAccepts : public testing::TestWithParam<TextCase> {};

TEST_P(DecimalParseAccepts, ReadsValueAndKeepsWrittenScale) {
  const auto parsed = FenwoldCoreDecimal::from_str(GetParam().input);
  ASSERT_TRUE(parsed.has_value()) << parsed.error().message();
  EXPECT_EQ(parsed->to_string(), GetParam().text);
  EXPECT_EQ(parsed->scale(), GetParam().scale);
}

// Underscores are skipped anywhere once a digit has been read, even doubled, at the end or right
// after the point. Digits may be missing on one side of the point, and leading zeros do not affect
// the scale.
INSTANTIATE_TEST_SUITE_P(
    Grammar, DecimalParseAccepts,
    testing::Values(TextCase{"0", "0", 0}, TextCase{"100", "100", 0},
                    TextCase{"1_000.5", "1000.5", 1},
                    TextCase{"1__000_", "1000", 0},
                    TextCase{"1.2_5", "1.25", 2}, TextCase{"5._5", "5.5", 1},
                    TextCase{"5.", "5", 0}, TextCase{".5", "0.5", 1},
                    TextCase{"+.5", "0.5", 1}, TextCase{"-.5", "-0.5", 1},
                    TextCase{"+7", "7", 0}, TextCase{"1.50", "1.5", 2},
                    TextCase{"1.500", "1.5", 3}, TextCase{"01.5", "1.5", 1},
                    TextCase{"001.2500", "1.25", 4}, TextCase{"0.00", "0", 2},
                    TextCase{"-0.0", "0", 1}, TextCase{"-0", "0", 0},
                    TextCase{"0.0000000000000000000000000001",
                             "0.0000000000000000000000000001", 28},
                    TextCase{"79228162514264337593543950335",
                             "79228162514264337593543950335", 0},
                    TextCase{"-79228162514264337593543950335",
                             "-79228162514264337593543950335", 0},
                    TextCase{"7.9228162514264337593543950335",
                             "7.9228162514264337593543950335", 28}));

// Past 28 places, or past 96 bits, the first dropped digit rounds the rest
// away from zero when it is 5 or more.
INSTANTIATE_TEST_SUITE_P(
    Rounding, DecimalParseAccepts,
    testing::Values(
        TextCase{"0.123456789012345678901234567849",
                 "0.1234567890123456789012345678", 28},
        TextCase{"0.123456789012345678901234567850",
                 "0.1234567890123456789012345679", 28},
        TextCase{"-0.123456789012345678901234567850",
                 "-0.1234567890123456789012345679", 28},
        TextCase{"0.12345678901234567890123456784999",
                 "0.1234567890123456789012345678", 28},
        TextCase{"0.00000000000000000000000000005",
                 "0.0000000000000000000000000001", 28},
        TextCase{"1.00000000000000000000000000005",
                 "1.0000000000000000000000000001", 28},
        TextCase{"0.99999999999999999999999999995", "1", 28},
        TextCase{"7.92281625142643375935439503354",
                 "7.9228162514264337593543950335", 28},
        // The carry passes 96 bits at scale 28, so one place is given up.
        TextCase{"7.92281625142643375935439503355",
                 "7.922816251426433759354395034", 27},
        TextCase{"79228162514264337593543950335.4",
                 "79228162514264337593543950335", 0},
        TextCase{"7922816251426433759354395033.55",
                 "7922816251426433759354395034", 0},
        TextCase{"1_0.0000000000000000000000000006",
                 "10.000000000000000000000000001", 27}));

// The last text has a non-zero digit, but beyond the 28 places kept. It rounds to zero, so the
// sign has to be dropped after rounding.
TEST(DecimalParse, MinusZeroIsNotNegative) {
  for (std::string_view text :
       {"-0", "-0.000", "-.0", "-0.000000000000000000000000000001"}) {
    const auto parsed = FenwoldCoreDecimal::from_str(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_TRUE(parsed->is_zero()) << text;
    EXPECT_FALSE(parsed->is_sign_negative()) << text;
  }
}

// Kind and message are given separately, so the link between the two is tested as well.
struct FailureCase {
  std::string_view input;
  Kind kind;
  std::string_view message;
};

class DecimalParseRejects : public testing::TestWithParam<FailureCase> {};

TEST_P(DecimalParseRejects, FailsWithExactMessage) {
  const auto parsed = FenwoldCoreDecimal::from_str(GetParam().input);
  // The value is printed only if the input was wrongly accepted, so reading it here never touches
  // a failed result.
  ASSERT_FALSE(parsed.has_value()) << parsed->to_string();
  EXPECT_EQ(parsed.error().kind(), GetParam().kind);
  EXPECT_EQ(parsed.error().message(), GetParam().message);
}

// Compared letter for letter with the parser's messages, so a change of wording there has to be
// made here too.
constexpr std::string_view empty = "Invalid decimal: empty";
constexpr std::string_view no_digits = "Invalid decimal: no digits found";
constexpr std::string_view lead =
    "Invalid decimal: must start lead with a number";
constexpr std::string_view two_points = "Invalid decimal: two decimal points";
constexpr std::string_view unknown = "Invalid decimal: unknown character";
constexpr std::string_view too_many =
    "Invalid decimal: overflow from too many digits";
constexpr std::string_view after_rounding =
    "Invalid decimal: overflow from mantissa after rounding";

// The error is the first one met from left to right: "-.." reports the second point, not the
// missing digits, which are only known at the end. An underscore before the first digit is a
// leading error even after a point, so "._5" fails while "5._5" is accepted. A second sign, an
// exponent and white space are all unknown characters; nothing is trimmed.
INSTANTIATE_TEST_SUITE_P(
    Grammar, DecimalParseRejects,
    testing::Values(FailureCase{"", Kind::Empty, empty},
                    FailureCase{"+", Kind::NoDigits, no_digits},
                    FailureCase{"-", Kind::NoDigits, no_digits},
                    FailureCase{".", Kind::NoDigits, no_digits},
                    FailureCase{"-.", Kind::NoDigits, no_digits},
                    FailureCase{"_1", Kind::LeadWithNumber, lead},
                    FailureCase{"-_1", Kind::LeadWithNumber, lead},
                    FailureCase{"._5", Kind::LeadWithNumber, lead},
                    FailureCase{"+._5", Kind::LeadWithNumber, lead},
                    FailureCase{"1.2.3", Kind::TwoDecimalPoints, two_points},
                    FailureCase{"..5", Kind::TwoDecimalPoints, two_points},
                    FailureCase{"-..", Kind::TwoDecimalPoints, two_points},
                    FailureCase{"5..", Kind::TwoDecimalPoints, two_points},
                    FailureCase{" 1", Kind::UnknownCharacter, unknown},
                    FailureCase{"1 ", Kind::UnknownCharacter, unknown},
                    FailureCase{"1e5", Kind::UnknownCharacter, unknown},
                    FailureCase{"+-1", Kind::UnknownCharacter, unknown},
                    FailureCase{"--1", Kind::UnknownCharacter, unknown},
                    FailureCase{"1-", Kind::UnknownCharacter, unknown},
                    FailureCase{"1,000", Kind::UnknownCharacter, unknown},
                    FailureCase{".x", Kind::UnknownCharacter, unknown},
                    FailureCase{"abc", Kind::UnknownCharacter, unknown},
                    FailureCase{"\xC2\xA0"
                                "1",
                                Kind::UnknownCharacter, unknown}));

// Two overflows are told apart. With too many digits, the whole part alone is above 2^96 - 1 and
// there are no places to give up. After rounding, the whole part fits, but
// 79228162514264337593543950335.5 rounds up to 2^96; the same number ending in .4 is accepted. The
// last two cases show that the rest of the text is still checked once digits are being dropped.
INSTANTIATE_TEST_SUITE_P(
    Range, DecimalParseRejects,
    testing::Values(
        FailureCase{"79228162514264337593543950336",
                    Kind::OverflowTooManyDigits, too_many},
        FailureCase{"792281625142643375935439503350",
                    Kind::OverflowTooManyDigits, too_many},
        FailureCase{"-792281625142643375935439503350.5",
                    Kind::OverflowTooManyDigits, too_many},
        FailureCase{"79228162514264337593543950335.5",
                    Kind::OverflowAfterRounding, after_rounding},
        FailureCase{"-79228162514264337593543950335.9",
                    Kind::OverflowAfterRounding, after_rounding},
        // Characters after the dropped digits still follow the grammar.
        FailureCase{"0.1234567890123456789012345678901x",
                    Kind::UnknownCharacter, unknown},
        FailureCase{"0.12345678901234567890123456789012.1",
                    Kind::TwoDecimalPoints, two_points}));

}  // namespace
}  // namespace fenwold_core::decimal
