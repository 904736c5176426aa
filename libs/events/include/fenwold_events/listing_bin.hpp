#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include <fenwold/platform/json/record.hpp>
#include <fenwold_core/decimal.hpp>
#include <fenwold_core/money.hpp>
#include <fenwold_core/quantity.hpp>
#include <fenwold_core/quantity_price.hpp>
#include <fenwold_core/unit.hpp>

namespace fenwold_events::listing {

// One sellable bin: a fixed quantity in its canonical unit and the price of
// one canonical unit, with the same quantity and price as the seller shows
// them. Which combinations are acceptable is the encoder's decision.
struct FenwoldListingBin {
  std::string bin_id;
  fenwold_core::quantity::FenwoldCoreQuantity quantity;
  fenwold_core::quantity_price::FenwoldCoreQuantityPrice
      price_per_canonical_unit;
  std::optional<fenwold_core::decimal::FenwoldCoreDecimal> display_amount;
  std::optional<fenwold_core::unit::FenwoldCoreUnit> display_unit;
  std::optional<std::string> display_label;
  std::optional<fenwold_core::money::FenwoldCoreMoney> display_price;
  std::optional<fenwold_core::unit::FenwoldCoreUnit> display_price_unit;

  friend bool operator==(const FenwoldListingBin&,
                         const FenwoldListingBin&) = default;
};

}  // namespace fenwold_events::listing

// The units read through the unit text parser, so every accepted unit name
// reads; the decimal and money in their own JSON forms.
template <>
struct fenwold::platform::json::RecordSchema<
    fenwold_events::listing::FenwoldListingBin> {
  using Bin = fenwold_events::listing::FenwoldListingBin;
  static constexpr std::string_view name = "FenwoldListingBin";
  static constexpr FieldList fields{
      field("bin_id", &Bin::bin_id),
      field("quantity", &Bin::quantity),
      field("price_per_canonical_unit", &Bin::price_per_canonical_unit),
      field("display_amount", &Bin::display_amount),
      field("display_unit", &Bin::display_unit),
      field("display_label", &Bin::display_label),
      field("display_price", &Bin::display_price),
      field("display_price_unit", &Bin::display_price_unit)};
};
