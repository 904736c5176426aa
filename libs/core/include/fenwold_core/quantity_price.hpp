#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include <fenwold/platform/json/record.hpp>

#include "fenwold_core/money.hpp"
#include "fenwold_core/quantity.hpp"
#include "fenwold_core/unit.hpp"

namespace fenwold_core::quantity_price {

// Why a price could not be reduced to the price of one unit.
class FenwoldCoreQuantityPriceError {
 public:
  struct PerQuantityZero {
    friend bool operator==(const PerQuantityZero&,
                           const PerQuantityZero&) = default;
  };
  struct UnitMismatch {
    unit::FenwoldCoreUnit have;
    unit::FenwoldCoreUnit want;
    friend bool operator==(const UnitMismatch&, const UnitMismatch&) = default;
  };
  struct NonConvertibleUnits {
    unit::FenwoldCoreUnit from;
    unit::FenwoldCoreUnit to;
    friend bool operator==(const NonConvertibleUnits&,
                           const NonConvertibleUnits&) = default;
  };
  // The converted quantity or the unit amount leaves the decimal range.
  struct AmountOutOfRange {
    friend bool operator==(const AmountOutOfRange&,
                           const AmountOutOfRange&) = default;
  };

  using Alternative = std::variant<PerQuantityZero, UnitMismatch,
                                   NonConvertibleUnits, AmountOutOfRange>;

  FenwoldCoreQuantityPriceError(PerQuantityZero alternative)
      : alternative_(alternative) {}
  FenwoldCoreQuantityPriceError(UnitMismatch alternative)
      : alternative_(alternative) {}
  FenwoldCoreQuantityPriceError(NonConvertibleUnits alternative)
      : alternative_(alternative) {}
  FenwoldCoreQuantityPriceError(AmountOutOfRange alternative)
      : alternative_(alternative) {}

  const Alternative& alternative() const { return alternative_; }

  // The variant name, then its units by their debug texts:
  // "PerQuantityZero", "NonConvertibleUnits { from: Each, to: MassG }".
  std::string debug_text() const;

  // The debug text: the only text this error has.
  std::string message() const { return debug_text(); }

  friend bool operator==(const FenwoldCoreQuantityPriceError&,
                         const FenwoldCoreQuantityPriceError&) = default;

 private:
  Alternative alternative_;
};

// The money asked for a quantity.
struct FenwoldCoreQuantityPrice {
  money::FenwoldCoreMoney amount;
  quantity::FenwoldCoreQuantity quantity;

  // The price of one `target` unit (amount 1, scale 0, no label) in the same
  // currency. Fails with PerQuantityZero when the quantity is zero before or
  // after conversion (no division is tried), with NonConvertibleUnits when
  // the quantity cannot be expressed in `target`, and with AmountOutOfRange
  // when a result leaves the decimal range. Negative amounts are divided as
  // they are.
  std::expected<FenwoldCoreQuantityPrice, FenwoldCoreQuantityPriceError>
  try_to_unit_price(unit::FenwoldCoreUnit target) const;

  friend bool operator==(const FenwoldCoreQuantityPrice&,
                         const FenwoldCoreQuantityPrice&) = default;
};

}  // namespace fenwold_core::quantity_price

// JSON: {"amount": money, "quantity": quantity}; the reader also takes
// "money" and "price" for "amount" and "per" for "quantity".
template <>
struct fenwold::platform::json::RecordSchema<
    fenwold_core::quantity_price::FenwoldCoreQuantityPrice> {
  using Price = fenwold_core::quantity_price::FenwoldCoreQuantityPrice;
  static constexpr std::string_view name = "FenwoldCoreQuantityPrice";
  static constexpr FieldList fields{
      field("amount", &Price::amount).also("money", "price"),
      field("quantity", &Price::quantity).also("per")};
};
