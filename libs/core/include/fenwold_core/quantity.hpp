#pragma once

#include <expected>
#include <optional>
#include <string>

#include "fenwold_core/decimal.hpp"
#include "fenwold_core/unit.hpp"

namespace fenwold_core::quantity {

// An amount of a unit with an optional free-text label, carried unchanged.
struct FenwoldCoreQuantity {
  decimal::FenwoldCoreDecimal amount;
  unit::FenwoldCoreUnit unit = unit::FenwoldCoreUnit::Each;
  std::optional<std::string> label;

  // The quantity in `target` with the same label. Into its own unit it is
  // returned as it is, scale included; otherwise the amount is converted
  // with convert_unit_decimal, whose failure is returned unchanged.
  std::expected<FenwoldCoreQuantity, unit::FenwoldCoreUnitConvertError>
  try_convert_to(unit::FenwoldCoreUnit target) const;

  // The quantity with its label replaced; an absent label clears it.
  FenwoldCoreQuantity with_optional_label(std::optional<std::string> new_label) const;

  friend bool operator==(const FenwoldCoreQuantity&,
                         const FenwoldCoreQuantity&) = default;
};

}  // namespace fenwold_core::quantity
