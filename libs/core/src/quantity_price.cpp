/*
 * Restates a price for some quantity as the price of one target unit. divisor_in first expresses
 * the quantity in that unit, then the money amount is divided by it: 6 per 500 g, asked for in kg,
 * is 6 / 0.5 = 12 per kg. A failure in either step becomes one of this class's own error
 * alternatives.
 */
#include "fenwold_core/quantity_price.hpp"

#include "fenwold/platform/result/try.hpp"

#include <fmt/format.h>

namespace fenwold_core::quantity_price {
namespace {

using Error = FenwoldCoreQuantityPriceError;
using unit::debug_text;

// std::visit needs an overload for each alternative, so a new one without its text does not
// compile. Doubled braces in the formats print as single ones.
struct DebugText {
  std::string operator()(const Error::PerQuantityZero&) const {
    return "PerQuantityZero";
  }
  std::string operator()(const Error::UnitMismatch& e) const {
    return fmt::format("UnitMismatch {{ have: {}, want: {} }}",
                       debug_text(e.have), debug_text(e.want));
  }
  std::string operator()(const Error::NonConvertibleUnits& e) const {
    return fmt::format("NonConvertibleUnits {{ from: {}, to: {} }}",
                       debug_text(e.from), debug_text(e.to));
  }
  std::string operator()(const Error::AmountOutOfRange&) const {
    return "AmountOutOfRange";
  }
};

// The quantity's amount in `target`, refused when it is or becomes zero.
std::expected<decimal::FenwoldCoreDecimal, Error> divisor_in(
    const quantity::FenwoldCoreQuantity& per, unit::FenwoldCoreUnit target) {
  // Tested before the units, so a zero amount gives PerQuantityZero even when the units could not
  // be converted.
  if (per.amount.is_zero()) return std::unexpected(Error::PerQuantityZero{});
  if (per.unit == target) return per.amount;
  const auto converted =
      unit::convert_unit_decimal(per.amount, per.unit, target);
  if (!converted) {
    if (converted.error().kind() ==
        unit::FenwoldCoreUnitConvertError::Kind::OutOfRange) {
      return std::unexpected(Error::AmountOutOfRange{});
    }
    // The remaining kinds all concern dimensions, as with each to kg.
    return std::unexpected(Error::NonConvertibleUnits{per.unit, target});
  }
  // A tiny amount can round to zero in the target unit.
  if (converted->is_zero()) return std::unexpected(Error::PerQuantityZero{});
  return *converted;
}

}  // namespace

std::string FenwoldCoreQuantityPriceError::debug_text() const {
  return std::visit(DebugText{}, alternative_);
}

std::expected<FenwoldCoreQuantityPrice, FenwoldCoreQuantityPriceError>
FenwoldCoreQuantityPrice::try_to_unit_price(
    unit::FenwoldCoreUnit target) const {
  const auto divisor = divisor_in(quantity, target);
  FENWOLD_TRY(divisor);
  const auto unit_amount = amount.amount.div(*divisor);
  // divisor_in has ruled out zero, so out of range is the one failure div can still report.
  if (!unit_amount) return std::unexpected(Error::AmountOutOfRange{});
  return FenwoldCoreQuantityPrice{
      money::FenwoldCoreMoney{*unit_amount, amount.currency},
      quantity::FenwoldCoreQuantity{decimal::FenwoldCoreDecimal(1), target,
                                    std::nullopt}};
}

}  // namespace fenwold_core::quantity_price
