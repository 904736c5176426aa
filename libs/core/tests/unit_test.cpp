/*
 * Checks unit parsing, unit naming and decimal conversion against tables of literal expected
 * values. Texts go in through from_str and come back as a unit or an error; amounts go through
 * convert_unit_decimal and are compared as decimal text or by scale, so no binary floating point
 * blurs the digits. Failures are matched by kind and by exact message, which makes the wording
 * part of the tested contract. The tests share no mutable state and can run in any order.
 */
#include <string_view>

#include <gtest/gtest.h>

#include "decimal_printers.hpp"
#include "fenwold_core/unit.hpp"

namespace fenwold_core::unit {
namespace {

using decimal::FenwoldCoreDecimal;
using enum FenwoldCoreUnit;

// Takes the value without looking for an error first, so pass valid decimal literals only. The
// scale of the text is kept: "2.500" gives scale 3, which a test below relies on.
FenwoldCoreDecimal dec(std::string_view text) {
  return FenwoldCoreDecimal::from_str(text).value();
}

TEST(UnitFromStr, AcceptsEveryNameTrimmedAndAsciiCaseFolded) {
  struct Case {
    std::string_view text;
    FenwoldCoreUnit unit;
  };
  // The last entry puts U+3000, the ideographic space, before "ml" and a newline after it, so
  // trimming must reach beyond ASCII blanks even though case folding does not.
  for (const Case& c : {
           Case{"ea", Each},
           Case{"each", Each},
           Case{"count", Each},
           Case{"kg", MassKg},
           Case{"kilogram", MassKg},
           Case{"kilograms", MassKg},
           Case{" KG ", MassKg},
           Case{"Kilograms", MassKg},
           Case{"g", MassG},
           Case{"gram", MassG},
           Case{"grams", MassG},
           Case{"oz", MassOz},
           Case{"ounce", MassOz},
           Case{"ounces", MassOz},
           Case{"lb", MassLb},
           Case{"pound", MassLb},
           Case{"pounds", MassLb},
           Case{"l", VolumeL},
           Case{"liter", VolumeL},
           Case{"litre", VolumeL},
           Case{"liters", VolumeL},
           Case{"LITRES", VolumeL},
           Case{"ml", VolumeMl},
           Case{"milliliter", VolumeMl},
           Case{"millilitre", VolumeMl},
           Case{"milliliters", VolumeMl},
           Case{"millilitres", VolumeMl},
           Case{"\xE3\x80\x80"
                "ml\n",
                VolumeMl},
       }) {
    const auto unit = from_str(c.text);
    // ASSERT leaves the whole test at the first refused text, because the next line dereferences
    // the result and needs a value there.
    ASSERT_TRUE(unit.has_value()) << c.text;
    EXPECT_EQ(*unit, c.unit) << c.text;
  }
}

TEST(UnitFromStr, RefusesOtherTexts) {
  // Near misses: trimming leaves the first two empty, "lbs" is refused although "lb" and "pounds"
  // are names, and the blank inside "k g" is not removed. The last text is U+00DF, a letter
  // outside ASCII.
  for (std::string_view text :
       {"", "  ", "lbs", "kgs", "gramme", "k g", "kg.", "\xC3\x9F"}) {
    const auto unit = from_str(text);
    ASSERT_FALSE(unit.has_value()) << text;
    EXPECT_EQ(unit.error().kind(),
              FenwoldCoreUnitParseError::Kind::UnknownUnitString);
    EXPECT_EQ(unit.error().message(), "unknown unit string");
  }
}

// These errors are built directly, so only the mapping from kind to message is under test.
TEST(UnitParseError, MessagesOfEveryKind) {
  using Kind = FenwoldCoreUnitParseError::Kind;
  EXPECT_EQ(FenwoldCoreUnitParseError(Kind::NotMassUnit).message(),
            "unit is not a mass unit");
  EXPECT_EQ(FenwoldCoreUnitParseError(Kind::NotVolumeUnit).message(),
            "unit is not a volume unit");
}

// Ties four views of a unit together: short code, enumerator name, canonical unit and the way back
// from code to unit. Masses reduce to grams, volumes to millilitres, and Each is its own canonical
// unit.
TEST(Unit, CodesDebugTextsAndCanonicalUnits) {
  struct Case {
    FenwoldCoreUnit unit;
    std::string_view code;
    std::string_view debug;
    FenwoldCoreUnit canonical;
  };
  for (const Case& c :
       {Case{Each, "each", "Each", Each}, Case{MassKg, "kg", "MassKg", MassG},
        Case{MassG, "g", "MassG", MassG}, Case{MassOz, "oz", "MassOz", MassG},
        Case{MassLb, "lb", "MassLb", MassG},
        Case{VolumeL, "l", "VolumeL", VolumeMl},
        Case{VolumeMl, "ml", "VolumeMl", VolumeMl}}) {
    EXPECT_EQ(to_string(c.unit), c.code);
    EXPECT_EQ(debug_text(c.unit), c.debug);
    EXPECT_EQ(canonical_unit(c.unit), c.canonical) << c.code;
    // A refused code would compare unequal to the unit, so this needs no ASSERT before it.
    EXPECT_EQ(from_str(c.code), c.unit);
  }
}

// Amount and result are texts so that a failure shows the exact digits, including a long quotient.
struct ConvertCase {
  std::string_view amount;
  FenwoldCoreUnit from;
  FenwoldCoreUnit to;
  std::string_view text;
};

class UnitConvert : public testing::TestWithParam<ConvertCase> {};

// The expected values follow from the gram factors: 1 lb is 453.59237 g, and divided by
// 28.349523125 g per ounce that gives 16; divided by 1000 it gives 0.45359237 kg.
TEST_P(UnitConvert, ConvertsThroughGramsOrMillilitres) {
  const auto converted = convert_unit_decimal(dec(GetParam().amount),
                                              GetParam().from, GetParam().to);
  // The streamed message is evaluated only when the assertion fails, so error() is not called on a
  // successful result.
  ASSERT_TRUE(converted.has_value()) << converted.error().message();
  EXPECT_EQ(converted->to_string(), GetParam().text);
}

// The prefix makes this suite "Cases/UnitConvert", separate from the plain UnitConvert tests
// below; a filter of "UnitConvert.*" runs only the plain ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitConvert,
    testing::Values(ConvertCase{"1", MassLb, MassG, "453.59237"},
                    ConvertCase{"1", MassLb, MassOz, "16"},
                    ConvertCase{"1", MassLb, MassKg, "0.45359237"},
                    ConvertCase{"2", VolumeL, VolumeMl, "2000"},
                    ConvertCase{"500", VolumeMl, VolumeL, "0.5"},
                    ConvertCase{"1", MassG, MassLb,
                                "0.002204622621848775807229738"},
                    ConvertCase{"1.5", MassKg, MassG, "1500"},
                    ConvertCase{"-3", MassOz, MassG, "-85.048569375"},
                    ConvertCase{"3.25", Each, Each, "3.25"}));

// The 28th decimal of 1 / 453.59237 is 0 and to_string leaves it out, so the table above shows 27
// decimals. Only scale() reveals that the quotient carries 28.
TEST(UnitConvert, GramToPoundKeepsScale28) {
  const auto converted = convert_unit_decimal(dec("1"), MassG, MassLb);
  ASSERT_TRUE(converted.has_value());
  EXPECT_EQ(converted->scale(), 28u);
}

// The trailing zeros must survive: normalising 2.500 to 2.5 would give scale 1 instead of 3.
TEST(UnitConvert, EachToEachKeepsAmountAsItIs) {
  const auto converted = convert_unit_decimal(dec("2.500"), Each, Each);
  ASSERT_TRUE(converted.has_value());
  EXPECT_EQ(converted->scale(), 3u);
}

// Covers count against mass, mass against volume and volume against count. The message gives the
// unit codes in the order from, then to, so swapped arguments would show.
TEST(UnitConvert, AcrossDimensionsFails) {
  struct Case {
    FenwoldCoreUnit from;
    FenwoldCoreUnit to;
    std::string_view message;
  };
  for (const Case& c :
       {Case{Each, MassKg,
             "unit conversion requires matching dimensions: each -> kg"},
        Case{MassKg, VolumeL,
             "unit conversion requires matching dimensions: kg -> l"},
        Case{VolumeMl, Each,
             "unit conversion requires matching dimensions: ml -> each"},
        Case{MassOz, VolumeMl,
             "unit conversion requires matching dimensions: oz -> ml"}}) {
    const auto converted = convert_unit_decimal(dec("1"), c.from, c.to);
    ASSERT_FALSE(converted.has_value());
    EXPECT_EQ(converted.error(),
              FenwoldCoreUnitConvertError(
                  FenwoldCoreUnitConvertError::Kind::RequiresMatchingDimensions,
                  c.from, c.to));
    EXPECT_EQ(converted.error().message(), c.message);
  }
}

// The amount itself parses, but times 1000 it becomes 79228162514264337593543951000, just above
// 2^96 - 1, which is 79228162514264337593543950335. An amount smaller by one would give a product
// below that bound.
TEST(UnitConvert, AmountLeavingTheRangeFails) {
  const auto converted =
      convert_unit_decimal(dec("79228162514264337593543951"), MassKg, MassG);
  ASSERT_FALSE(converted.has_value());
  EXPECT_EQ(converted.error().kind(),
            FenwoldCoreUnitConvertError::Kind::OutOfRange);
  EXPECT_EQ(converted.error().message(),
            "unit conversion out of decimal range: kg -> g");
}

// Builds the errors by hand, as the conversions above do not produce these two kinds.
TEST(UnitConvertError, MessagesOfOtherKinds) {
  using Kind = FenwoldCoreUnitConvertError::Kind;
  EXPECT_EQ(FenwoldCoreUnitConvertError(Kind::RequiresMassUnits, MassG, VolumeL)
                .message(),
            "unit conversion requires mass units: g -> l");
  EXPECT_EQ(
      FenwoldCoreUnitConvertError(Kind::RequiresVolumeUnits, Each, VolumeMl)
          .message(),
      "unit conversion requires volume units: each -> ml");
}

}  // namespace
}  // namespace fenwold_core::unit
