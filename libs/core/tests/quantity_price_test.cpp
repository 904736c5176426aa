/*
 * Tests reducing a price for some quantity to the price of exactly one target unit. Successful
 * reductions run as a parameterised table whose results are compared as text, so the exact digits
 * matter. Separate tests cover the failures: a zero quantity, units that do not convert, and
 * results too large to hold. They also fix the debug text of the errors, which callers see as the
 * message too.
 */
#include <string_view>

#include <gtest/gtest.h>

#include "decimal_printers.hpp"
#include "fenwold_core/quantity_price.hpp"

namespace fenwold_core::quantity_price {
namespace {

using decimal::FenwoldCoreDecimal;
using quantity::FenwoldCoreQuantity;
using unit::FenwoldCoreUnit;
using Error = FenwoldCoreQuantityPriceError;

// The text must be a valid decimal, since the parse result is unwrapped without handling a
// failure.
FenwoldCoreDecimal dec(std::string_view text) {
  return FenwoldCoreDecimal::from_str(text).value();
}

// Always in USD and always labelled box, which lets the tests see that the currency is kept and
// the label dropped.
FenwoldCoreQuantityPrice price(std::string_view amount, std::string_view per,
                               FenwoldCoreUnit unit) {
  return FenwoldCoreQuantityPrice{
      money::FenwoldCoreMoney{dec(amount),
                              *currency::FenwoldCoreCurrency::from_str("USD")},
      FenwoldCoreQuantity{dec(per), unit, "box"}};
}

struct UnitPriceCase {
  std::string_view amount;
  std::string_view per;
  FenwoldCoreUnit unit;
  FenwoldCoreUnit target;
  // Expected price of one target unit as text, so a difference in the last digit or an extra zero
  // fails the case.
  std::string_view unit_amount;
};

class UnitPrice : public testing::TestWithParam<UnitPriceCase> {};

TEST_P(UnitPrice, IsThePriceOfOneTargetUnitWithoutLabel) {
  const auto& c = GetParam();
  const auto reduced =
      price(c.amount, c.per, c.unit).try_to_unit_price(c.target);
  // Must stop the test on failure, because the lines below dereference the result.
  ASSERT_TRUE(reduced.has_value()) << reduced.error().debug_text();
  EXPECT_EQ(reduced->amount.amount.to_string(), c.unit_amount);
  EXPECT_EQ(reduced->amount.currency.code(), "USD");
  EXPECT_EQ(reduced->quantity.amount.to_string(), "1");
  // The quantity is a plain 1 with no decimal places, not a rescaled value such as 1.00.
  EXPECT_EQ(reduced->quantity.amount.scale(), 0u);
  EXPECT_EQ(reduced->quantity.unit, c.target);
  EXPECT_EQ(reduced->quantity.label, std::nullopt);
}

// The amount is divided by the quantity expressed in the target unit. For 10 per 2 kg that is 10 /
// 2000 g = 0.005; for 1 per 250 ml it is 1 / 0.25 l = 4. Negative amounts and quantities are
// allowed and keep their sign: 10 / -4000 g = -0.0025.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitPrice,
    testing::Values(UnitPriceCase{"10", "2", FenwoldCoreUnit::MassKg,
                                  FenwoldCoreUnit::MassG, "0.005"},
                    UnitPriceCase{"10", "1", FenwoldCoreUnit::MassLb,
                                  FenwoldCoreUnit::MassG,
                                  "0.0220462262184877580722973801"},
                    UnitPriceCase{"9", "3", FenwoldCoreUnit::Each,
                                  FenwoldCoreUnit::Each, "3"},
                    UnitPriceCase{"1", "250", FenwoldCoreUnit::VolumeMl,
                                  FenwoldCoreUnit::VolumeL, "4"},
                    UnitPriceCase{"-10", "4", FenwoldCoreUnit::MassG,
                                  FenwoldCoreUnit::MassG, "-2.5"},
                    UnitPriceCase{"10", "-4", FenwoldCoreUnit::MassKg,
                                  FenwoldCoreUnit::MassG, "-0.0025"}));

// Each and VolumeL cannot be reached from kilograms, yet the error is still the zero quantity, so
// that check must come before the conversion.
TEST(UnitPriceFailure, ZeroQuantityFailsWhateverTheTarget) {
  for (FenwoldCoreUnit target :
       {FenwoldCoreUnit::MassKg, FenwoldCoreUnit::MassG, FenwoldCoreUnit::Each,
        FenwoldCoreUnit::VolumeL}) {
    const auto reduced =
        price("10", "0.00", FenwoldCoreUnit::MassKg).try_to_unit_price(target);
    ASSERT_FALSE(reduced.has_value());
    EXPECT_EQ(reduced.error(), Error(Error::PerQuantityZero{}));
    EXPECT_EQ(reduced.error().debug_text(), "PerQuantityZero");
  }
}

// The quantity is above zero in grams, but a thousandth of it is too small to hold and becomes
// zero in kilograms. The zero check is therefore needed again after converting, before the
// division.
TEST(UnitPriceFailure, QuantityRoundingToZeroInTargetFails) {
  const auto reduced =
      price("10", "0.0000000000000000000000000001", FenwoldCoreUnit::MassG)
          .try_to_unit_price(FenwoldCoreUnit::MassKg);
  ASSERT_FALSE(reduced.has_value());
  EXPECT_EQ(reduced.error(), Error(Error::PerQuantityZero{}));
}

TEST(UnitPriceFailure, QuantityOfAnotherDimensionFails) {
  const auto reduced = price("10", "3", FenwoldCoreUnit::Each)
                           .try_to_unit_price(FenwoldCoreUnit::MassG);
  ASSERT_FALSE(reduced.has_value());
  EXPECT_EQ(reduced.error(),
            Error(Error::NonConvertibleUnits{FenwoldCoreUnit::Each,
                                             FenwoldCoreUnit::MassG}));
  EXPECT_EQ(reduced.error().debug_text(),
            "NonConvertibleUnits { from: Each, to: MassG }");
  EXPECT_EQ(reduced.error().message(), reduced.error().debug_text());
}

TEST(UnitPriceFailure, ResultsOutsideTheRangeFail) {
  // Here the conversion overflows: times 1000 gives 79228162514264337593543951000, slightly more
  // than the amount used in the next case. It is reported as an amount out of range, not as a unit
  // error.
  const auto huge_quantity =
      price("10", "79228162514264337593543951", FenwoldCoreUnit::MassKg)
          .try_to_unit_price(FenwoldCoreUnit::MassG);
  ASSERT_FALSE(huge_quantity.has_value());
  EXPECT_EQ(huge_quantity.error().debug_text(), "AmountOutOfRange");

  // No conversion is needed here; dividing by 0.5 doubles the amount, so the division itself
  // overflows.
  const auto huge_amount =
      price("79228162514264337593543950335", "0.5", FenwoldCoreUnit::Each)
          .try_to_unit_price(FenwoldCoreUnit::Each);
  ASSERT_FALSE(huge_amount.has_value());
  EXPECT_EQ(huge_amount.error(), Error(Error::AmountOutOfRange{}));
}

// Built directly rather than through a reduction. Its fields print as have and want, whereas
// NonConvertibleUnits prints from and to.
TEST(QuantityPriceError, UnitMismatchDebugText) {
  EXPECT_EQ(Error(Error::UnitMismatch{FenwoldCoreUnit::MassKg,
                                      FenwoldCoreUnit::MassG})
                .debug_text(),
            "UnitMismatch { have: MassKg, want: MassG }");
}

}  // namespace
}  // namespace fenwold_core::quantity_price
