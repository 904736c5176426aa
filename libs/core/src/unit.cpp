/*
 * Parses, prints and converts units from one constant table. Text is matched by scanning the
 * accepted names of each row, while the other lookups index the table by enum value, so its rows
 * must stay in enum order. A conversion multiplies by the source factor to reach grams or
 * millilitres, then divides by the target factor. Failures are returned as error values, whose
 * messages are also picked by enum index.
 */
#include "fenwold_core/unit.hpp"

#include <algorithm>
#include <array>

#include <fenwold/platform/text/ascii_case.hpp>
#include <fenwold/platform/text/white_space.hpp>
#include <fmt/format.h>

namespace fenwold_core::unit {
namespace {

using decimal::FenwoldCoreDecimal;

enum class Dimension { Count, Mass, Volume };

struct UnitRow {
  FenwoldCoreUnit unit;
  std::string_view code;
  std::string_view debug;
  Dimension dimension;
  FenwoldCoreDecimal factor;  // grams or millilitres in one unit; 1 for each
  // The unit of the same dimension whose factor is 1.
  FenwoldCoreUnit canonical;
  // Rows with fewer than five names leave the remaining slots as empty views.
  std::array<std::string_view, 5> names;  // accepted texts, lower case
};

// In the order of FenwoldCoreUnit.
// clang-format off
constexpr std::array<UnitRow, 7> unit_table{{
    {FenwoldCoreUnit::Each, "each", "Each", Dimension::Count,
     FenwoldCoreDecimal(1), FenwoldCoreUnit::Each,
     {"ea", "each", "count"}},
    {FenwoldCoreUnit::MassKg, "kg", "MassKg", Dimension::Mass,
     FenwoldCoreDecimal(1000), FenwoldCoreUnit::MassG,
     {"kg", "kilogram", "kilograms"}},
    {FenwoldCoreUnit::MassG, "g", "MassG", Dimension::Mass,
     FenwoldCoreDecimal(1), FenwoldCoreUnit::MassG,
     {"g", "gram", "grams"}},
    {FenwoldCoreUnit::MassOz, "oz", "MassOz", Dimension::Mass,
     *FenwoldCoreDecimal::from_parts(28349523125, 9, false), FenwoldCoreUnit::MassG,
     {"oz", "ounce", "ounces"}},
    {FenwoldCoreUnit::MassLb, "lb", "MassLb", Dimension::Mass,
     *FenwoldCoreDecimal::from_parts(45359237, 5, false), FenwoldCoreUnit::MassG,
     {"lb", "pound", "pounds"}},
    {FenwoldCoreUnit::VolumeL, "l", "VolumeL", Dimension::Volume,
     FenwoldCoreDecimal(1000), FenwoldCoreUnit::VolumeMl,
     {"l", "liter", "litre", "liters", "litres"}},
    {FenwoldCoreUnit::VolumeMl, "ml", "VolumeMl", Dimension::Volume,
     FenwoldCoreDecimal(1), FenwoldCoreUnit::VolumeMl,
     {"ml", "milliliter", "millilitre", "milliliters", "millilitres"}},
}};
// clang-format on

const UnitRow& row_of(FenwoldCoreUnit unit) {
  // The index is unchecked: a new enumerator needs its row at the same position, or lookups read
  // the wrong row or run past the table.
  return unit_table[static_cast<std::size_t>(unit)];
}

// In the order of FenwoldCoreUnitParseError::Kind.
constexpr std::array<std::string_view, 3> parse_messages{
    "unknown unit string",
    "unit is not a mass unit",
    "unit is not a volume unit",
};

// In the order of FenwoldCoreUnitConvertError::Kind.
constexpr std::array<std::string_view, 4> convert_message_heads{
    "unit conversion requires mass units",
    "unit conversion requires volume units",
    "unit conversion requires matching dimensions",
    "unit conversion out of decimal range",
};

}  // namespace

std::string FenwoldCoreUnitParseError::message() const {
  return std::string(parse_messages[static_cast<std::size_t>(kind_)]);
}

std::string FenwoldCoreUnitConvertError::message() const {
  // Gives, for example, "unit conversion requires matching dimensions: kg -> ml".
  return fmt::format("{}: {} -> {}",
                     convert_message_heads[static_cast<std::size_t>(kind_)],
                     to_string(from_), to_string(to_));
}

std::expected<FenwoldCoreUnit, FenwoldCoreUnitParseError> from_str(
    std::string_view text) {
  // Normalised to match the lower-case table names, so " KG " finds "kg".
  const std::string name =
      fenwold::platform::text::ascii_lower(fenwold::platform::text::trim_white_space(text));
  for (const UnitRow& row : unit_table) {
    // Without the empty check, blank input would match an unused name slot of the first row and be
    // read as Each.
    if (!name.empty() && std::find(row.names.begin(), row.names.end(), name) !=
                             row.names.end()) {
      return row.unit;
    }
  }
  return std::unexpected(FenwoldCoreUnitParseError(
      FenwoldCoreUnitParseError::Kind::UnknownUnitString));
}

std::string_view to_string(FenwoldCoreUnit unit) { return row_of(unit).code; }

std::string_view debug_text(FenwoldCoreUnit unit) { return row_of(unit).debug; }

FenwoldCoreUnit canonical_unit(FenwoldCoreUnit unit) {
  return row_of(unit).canonical;
}

std::expected<FenwoldCoreDecimal, FenwoldCoreUnitConvertError>
convert_unit_decimal(const FenwoldCoreDecimal& amount, FenwoldCoreUnit from,
                     FenwoldCoreUnit to) {
  const UnitRow& source = row_of(from);
  const UnitRow& target = row_of(to);
  if (source.dimension == Dimension::Count &&
      target.dimension == Dimension::Count) {
    return amount;
  }
  // Must come before the arithmetic: factors of different dimensions have different bases, so 1 kg
  // to l would otherwise come out as 1000 / 1000 = 1.
  if (source.dimension != target.dimension) {
    return std::unexpected(FenwoldCoreUnitConvertError(
        FenwoldCoreUnitConvertError::Kind::RequiresMatchingDimensions, from,
        to));
  }
  // 2 kg to lb: 2 * 1000 = 2000 g, then 2000 / 453.59237 is about 4.409. The product can go out of
  // range even where the final result would fit.
  const auto base = amount.mul(source.factor);
  // A failed product is passed on unchanged, so the check below covers both steps.
  const auto converted = base ? base->div(target.factor) : base;
  if (!converted) {
    return std::unexpected(FenwoldCoreUnitConvertError(
        FenwoldCoreUnitConvertError::Kind::OutOfRange, from, to));
  }
  return *converted;
}

}  // namespace fenwold_core::unit
