#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <fenwold/platform/json/codec.hpp>

namespace fenwold_core::decimal {

// Why a decimal text was refused; message() is the exact text shown to users.
class FenwoldCoreDecimalParseError {
 public:
  enum class Kind {
    Empty,
    NoDigits,
    LeadWithNumber,
    TwoDecimalPoints,
    UnknownCharacter,
    OverflowTooManyDigits,
    OverflowAfterRounding,
  };

  explicit FenwoldCoreDecimalParseError(Kind kind) : kind_(kind) {}

  Kind kind() const { return kind_; }

  // "Invalid decimal: empty", "Invalid decimal: no digits found", ...
  std::string message() const;

  friend bool operator==(const FenwoldCoreDecimalParseError&,
                         const FenwoldCoreDecimalParseError&) = default;

 private:
  Kind kind_;
};

// A multiplication or division that has no result in the decimal range.
class FenwoldCoreDecimalArithmeticError {
 public:
  enum class Kind { DivisionByZero, OutOfRange };

  explicit FenwoldCoreDecimalArithmeticError(Kind kind) : kind_(kind) {}

  Kind kind() const { return kind_; }

  // "decimal division by zero" or "decimal result out of range".
  std::string message() const;

  friend bool operator==(const FenwoldCoreDecimalArithmeticError&,
                         const FenwoldCoreDecimalArithmeticError&) = default;

 private:
  Kind kind_;
};

// How a discarded part is settled when a value loses digits.
enum class FenwoldCoreRounding {
  HalfEven,          // an exact half goes to the even last digit
  HalfAwayFromZero,  // an exact half goes away from zero
};

// An exact decimal: sign × mantissa ÷ 10^scale, the mantissa below 2^96 and
// the scale from 0 to 28. A zero value is never negative. Values compare and
// are equal by value whatever their scales (1.5 == 1.50).
class FenwoldCoreDecimal {
 public:
  using Mantissa = unsigned __int128;
  static constexpr Mantissa max_mantissa = (Mantissa{1} << 96) - 1;
  static constexpr std::uint32_t max_scale = 28;

  // Zero, scale 0.
  constexpr FenwoldCoreDecimal() = default;

  // The integer, scale 0.
  constexpr explicit FenwoldCoreDecimal(std::int64_t integer)
      : mantissa_(integer < 0 ? Mantissa{0} - static_cast<Mantissa>(integer)
                              : static_cast<Mantissa>(integer)),
        negative_(integer < 0) {}

  // The value sign × mantissa ÷ 10^scale, or nothing when the mantissa or
  // the scale is out of range. The sign of a zero mantissa is dropped.
  static constexpr std::optional<FenwoldCoreDecimal> from_parts(
      Mantissa mantissa, std::uint32_t scale, bool negative) {
    if (mantissa > max_mantissa || scale > max_scale) return std::nullopt;
    return FenwoldCoreDecimal(mantissa, scale, negative);
  }

  // Reads decimal text as written, without trimming: an optional sign,
  // digits with "_" separators after the first digit, one optional point.
  // Fractional digits beyond 28 or beyond the mantissa are rounded on the
  // first dropped digit. The value keeps the scale as written.
  static std::expected<FenwoldCoreDecimal, FenwoldCoreDecimalParseError>
  from_str(std::string_view text);

  Mantissa mantissa() const { return mantissa_; }
  std::uint32_t scale() const { return scale_; }
  bool is_sign_negative() const { return negative_; }
  bool is_zero() const { return mantissa_ == 0; }

  // The same value with trailing fractional zeros removed; zero has scale 0.
  FenwoldCoreDecimal normalize() const;

  // The normalised text: "-" for a negative value, integer digits (at least
  // one), then "." and the fractional digits when any remain. No exponent.
  std::string to_string() const;

  // The exact product when it fits; otherwise the product rounded half to
  // even at the largest scale (at most 28) at which it fits 96 bits.
  // Fails with OutOfRange when it does not fit even at scale 0.
  std::expected<FenwoldCoreDecimal, FenwoldCoreDecimalArithmeticError> mul(
      const FenwoldCoreDecimal& factor) const;

  // The exact quotient when it can be held (at the smallest scale not below
  // this scale minus the divisor's); otherwise the quotient rounded half to
  // even at the largest scale (at most 28) at which it fits 96 bits.
  // Fails with DivisionByZero, or OutOfRange when no scale holds it.
  std::expected<FenwoldCoreDecimal, FenwoldCoreDecimalArithmeticError> div(
      const FenwoldCoreDecimal& divisor) const;

  // The value rounded to at most `places` fractional digits under `rule`;
  // a value with fewer digits is returned unchanged.
  FenwoldCoreDecimal round_dp(std::uint32_t places,
                              FenwoldCoreRounding rule) const;

  friend std::strong_ordering operator<=>(const FenwoldCoreDecimal& a,
                                          const FenwoldCoreDecimal& b);
  friend bool operator==(const FenwoldCoreDecimal& a,
                         const FenwoldCoreDecimal& b) {
    return (a <=> b) == 0;
  }

 private:
  constexpr FenwoldCoreDecimal(Mantissa mantissa, std::uint32_t scale,
                               bool negative)
      : mantissa_(mantissa),
        scale_(scale),
        negative_(negative && mantissa != 0) {}

  Mantissa mantissa_ = 0;    // below 2^96
  std::uint32_t scale_ = 0;  // digits after the point, 0 to 28
  bool negative_ = false;    // never set for zero
};

}  // namespace fenwold_core::decimal

namespace fenwold::platform::json {

// A decimal is a JSON string holding its normalised text. Reading takes a
// JSON string only and parses it with from_str; a parse failure gives that
// parse error's message, any other value "invalid type: {found}, expected
// a string".
template <>
struct Codec<fenwold_core::decimal::FenwoldCoreDecimal> {
  static Value write(const fenwold_core::decimal::FenwoldCoreDecimal& value);
  static std::expected<fenwold_core::decimal::FenwoldCoreDecimal, DecodeError>
  read(const Value& value);
  static std::optional<fenwold_core::decimal::FenwoldCoreDecimal> read_tokens(
      TokenReader& reader, std::size_t depth);
};

}  // namespace fenwold::platform::json
