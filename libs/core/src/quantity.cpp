/*
 * Makes changed copies of a quantity, one converted to another unit with its label kept, the other
 * with its label replaced or cleared.
 */
#include "fenwold_core/quantity.hpp"

#include "fenwold/platform/result/try.hpp"

namespace fenwold_core::quantity {

std::expected<FenwoldCoreQuantity, unit::FenwoldCoreUnitConvertError>
FenwoldCoreQuantity::try_convert_to(unit::FenwoldCoreUnit target) const {
  // Without a conversion the amount keeps its exact digits and scale.
  if (target == unit) return *this;
  const auto converted = unit::convert_unit_decimal(amount, unit, target);
  FENWOLD_TRY(converted);
  return FenwoldCoreQuantity{*converted, target, label};
}

FenwoldCoreQuantity FenwoldCoreQuantity::with_optional_label(
    std::optional<std::string> new_label) const {
  return FenwoldCoreQuantity{amount, unit, std::move(new_label)};
}

}  // namespace fenwold_core::quantity
