#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include <fenwold/platform/json/record.hpp>

#include "fenwold_core/decimal.hpp"
#include "fenwold_core/decimal_str.hpp"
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
  FenwoldCoreQuantity with_optional_label(
      std::optional<std::string> new_label) const;

  friend bool operator==(const FenwoldCoreQuantity&,
                         const FenwoldCoreQuantity&) = default;
};

}  // namespace fenwold_core::quantity

// JSON: {"amount": "2", "unit": "kg", "label": "bag"}, the label left out
// when absent; read also as the array form ["2", "kg", null].
template <>
struct fenwold::platform::json::RecordSchema<
    fenwold_core::quantity::FenwoldCoreQuantity> {
  using Quantity = fenwold_core::quantity::FenwoldCoreQuantity;
  static constexpr std::string_view name = "FenwoldCoreQuantity";
  static constexpr FieldList fields{
      field("amount", &Quantity::amount)
          .with<fenwold_core::decimal_str::FieldCodec>(),
      field("unit", &Quantity::unit),
      field("label", &Quantity::label).omit_if_absent()};
};
