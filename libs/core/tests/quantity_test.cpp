/*
 * Tests converting a quantity to another unit and replacing its label. Both operations return a
 * new quantity and leave the source as it was, which several checks confirm by looking at the
 * source afterwards.
 */
#include <string_view>

#include <gtest/gtest.h>

#include "decimal_printers.hpp"
#include "fenwold_core/quantity.hpp"

namespace fenwold_core::quantity {
namespace {

using decimal::FenwoldCoreDecimal;
using unit::FenwoldCoreUnit;

FenwoldCoreDecimal dec(std::string_view text) {
  return FenwoldCoreDecimal::from_str(text).value();
}

// Asking for the unit it already has must not normalise the amount: 12.00 keeps its scale of 2,
// where a plain 12 would have 0.
TEST(QuantityConvert, OwnUnitReturnsTheQuantityAsItIs) {
  const FenwoldCoreQuantity dozen{dec("12.00"), FenwoldCoreUnit::MassKg,
                                  "crate"};
  const auto converted = dozen.try_convert_to(FenwoldCoreUnit::MassKg);
  ASSERT_TRUE(converted.has_value());
  EXPECT_EQ(converted->amount.scale(), 2u);
  EXPECT_EQ(converted->label, "crate");
  EXPECT_EQ(*converted, dozen);
}

TEST(QuantityConvert, OtherUnitConvertsAndKeepsLabel) {
  const FenwoldCoreQuantity bag{dec("1.5"), FenwoldCoreUnit::MassKg, "bag"};
  const auto converted = bag.try_convert_to(FenwoldCoreUnit::MassG);
  ASSERT_TRUE(converted.has_value());
  // 1.5 kg times 1000 is written as 1500, with no decimal part left over.
  EXPECT_EQ(converted->amount.to_string(), "1500");
  EXPECT_EQ(converted->unit, FenwoldCoreUnit::MassG);
  EXPECT_EQ(converted->label, "bag");
  EXPECT_EQ(bag.amount.to_string(), "1.5");
}

// The message names the units by their codes, each and kg, and comes from the conversion itself.
TEST(QuantityConvert, ConversionFailureIsReturnedUnchanged) {
  const FenwoldCoreQuantity eggs{dec("6"), FenwoldCoreUnit::Each, std::nullopt};
  const auto converted = eggs.try_convert_to(FenwoldCoreUnit::MassKg);
  ASSERT_FALSE(converted.has_value());
  EXPECT_EQ(converted.error().message(),
            "unit conversion requires matching dimensions: each -> kg");
}

// The new label is stored as given, blanks included, and an empty optional removes it. Amount and
// unit carry over.
TEST(QuantityLabel, ReplacesOrClearsTheLabel) {
  const FenwoldCoreQuantity jar{dec("0.5"), FenwoldCoreUnit::VolumeL, "jar"};
  EXPECT_EQ(jar.with_optional_label("bottle").label, "bottle");
  EXPECT_EQ(jar.with_optional_label(std::nullopt).label, std::nullopt);
  const auto relabelled = jar.with_optional_label("  spaced  ");
  EXPECT_EQ(relabelled.label, "  spaced  ");
  EXPECT_EQ(relabelled.amount, jar.amount);
  EXPECT_EQ(relabelled.unit, jar.unit);
  EXPECT_EQ(jar.label, "jar");
}

}  // namespace
}  // namespace fenwold_core::quantity
