#include "decimal_rounding.hpp"
#include "fenwold_core/decimal.hpp"

namespace fenwold_core::decimal {
namespace {

using ArithmeticResult =
    std::expected<FenwoldCoreDecimal, FenwoldCoreDecimalArithmeticError>;

ArithmeticResult fail(FenwoldCoreDecimalArithmeticError::Kind kind) {
  return std::unexpected(FenwoldCoreDecimalArithmeticError(kind));
}

ArithmeticResult in_range(std::optional<FenwoldCoreDecimal> value) {
  if (!value) return fail(FenwoldCoreDecimalArithmeticError::Kind::OutOfRange);
  return *value;
}

// The remainder of a division as a part of one unit of the last digit.
Discarded discarded_remainder(unsigned __int128 remainder,
                              unsigned __int128 divisor) {
  if (remainder == 0) return Discarded::Zero;
  const unsigned __int128 twice = remainder * 2;
  if (twice < divisor) return Discarded::BelowHalf;
  return twice == divisor ? Discarded::Half : Discarded::AboveHalf;
}

}  // namespace

ArithmeticResult FenwoldCoreDecimal::mul(
    const FenwoldCoreDecimal& factor) const {
  return in_range(fit_to_range(
      Truncated{Uint192::product(mantissa_, factor.mantissa_), Discarded::Zero,
                scale_ + factor.scale_},
      negative_ != factor.negative_, FenwoldCoreRounding::HalfEven));
}

ArithmeticResult FenwoldCoreDecimal::div(
    const FenwoldCoreDecimal& divisor) const {
  if (divisor.is_zero()) {
    return fail(FenwoldCoreDecimalArithmeticError::Kind::DivisionByZero);
  }
  if (is_zero()) return FenwoldCoreDecimal();

  // Long division, one decimal digit a step: first up to scale 0 (which the
  // quotient must reach), then on while digits remain and still fit.
  const Mantissa denominator = divisor.mantissa_;
  Mantissa quotient = mantissa_ / denominator;
  Mantissa remainder = mantissa_ % denominator;
  int scale = static_cast<int>(scale_) - static_cast<int>(divisor.scale_);
  while (scale < 0 || (remainder != 0 && scale < static_cast<int>(max_scale))) {
    const Mantissa widened = remainder * 10;
    const Mantissa extended = quotient * 10 + widened / denominator;
    if (extended > max_mantissa) {
      if (scale < 0) {
        return fail(FenwoldCoreDecimalArithmeticError::Kind::OutOfRange);
      }
      break;
    }
    quotient = extended;
    remainder = widened % denominator;
    ++scale;
  }
  return in_range(fit_to_range(
      Truncated{Uint192(quotient), discarded_remainder(remainder, denominator),
                static_cast<std::uint32_t>(scale)},
      negative_ != divisor.negative_, FenwoldCoreRounding::HalfEven));
}

}  // namespace fenwold_core::decimal
