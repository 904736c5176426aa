#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <fenwold/platform/json/codec.hpp>

#include "fenwold_core/decimal.hpp"

namespace fenwold_core::unit {

// The units a product is sold in, in this order.
enum class FenwoldCoreUnit {
  Each,
  MassKg,
  MassG,
  MassOz,
  MassLb,
  VolumeL,
  VolumeMl
};

class FenwoldCoreUnitParseError {
 public:
  enum class Kind { UnknownUnitString, NotMassUnit, NotVolumeUnit };

  explicit FenwoldCoreUnitParseError(Kind kind) : kind_(kind) {}

  Kind kind() const { return kind_; }

  // "unknown unit string", "unit is not a mass unit" or
  // "unit is not a volume unit".
  std::string message() const;

  friend bool operator==(const FenwoldCoreUnitParseError&,
                         const FenwoldCoreUnitParseError&) = default;

 private:
  Kind kind_;
};

class FenwoldCoreUnitConvertError {
 public:
  enum class Kind {
    RequiresMassUnits,
    RequiresVolumeUnits,
    RequiresMatchingDimensions,
    OutOfRange,  // the converted amount leaves the decimal range
  };

  FenwoldCoreUnitConvertError(Kind kind, FenwoldCoreUnit from,
                              FenwoldCoreUnit to)
      : kind_(kind), from_(from), to_(to) {}

  Kind kind() const { return kind_; }
  FenwoldCoreUnit from() const { return from_; }
  FenwoldCoreUnit to() const { return to_; }

  // For example "unit conversion requires matching dimensions: each -> kg";
  // OutOfRange gives "unit conversion out of decimal range: kg -> g".
  std::string message() const;

  friend bool operator==(const FenwoldCoreUnitConvertError&,
                         const FenwoldCoreUnitConvertError&) = default;

 private:
  Kind kind_;
  FenwoldCoreUnit from_;
  FenwoldCoreUnit to_;
};

// Reads a unit: trims Unicode white space, lower-cases ASCII letters and
// matches the whole text against the accepted names ("kg", "kilograms",
// "LITRES", ...). Anything else, the empty text too, is UnknownUnitString.
std::expected<FenwoldCoreUnit, FenwoldCoreUnitParseError> from_str(
    std::string_view text);

// The unit code: "each", "kg", "g", "oz", "lb", "l" or "ml".
std::string_view to_string(FenwoldCoreUnit unit);

// The variant name: "Each", "MassKg", ...
std::string_view debug_text(FenwoldCoreUnit unit);

// The base unit of the unit's dimension: each, g or ml.
FenwoldCoreUnit canonical_unit(FenwoldCoreUnit unit);

// Converts an amount between two units of one dimension through grams or
// millilitres (multiply by the from factor first, then divide by the to
// factor), with the exact decimal arithmetic. Each converts only to each.
std::expected<decimal::FenwoldCoreDecimal, FenwoldCoreUnitConvertError>
convert_unit_decimal(const decimal::FenwoldCoreDecimal& amount,
                     FenwoldCoreUnit from, FenwoldCoreUnit to);

}  // namespace fenwold_core::unit

namespace fenwold::platform::json {

// A unit is a JSON string: written as its code, read with from_str, so
// every accepted name reads. An unknown name gives "unknown unit string",
// any other value "invalid type: {found}, expected a string".
template <>
struct Codec<fenwold_core::unit::FenwoldCoreUnit> {
  static Value write(fenwold_core::unit::FenwoldCoreUnit unit);
  static std::expected<fenwold_core::unit::FenwoldCoreUnit, DecodeError> read(
      const Value& value);
};

}  // namespace fenwold::platform::json
