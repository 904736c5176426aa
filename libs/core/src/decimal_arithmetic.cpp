#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "decimal_powers.hpp"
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

using Mantissa = FenwoldCoreDecimal::Mantissa;

// The largest quotient that `digits` more digits cannot push past the
// mantissa range on their own: max_mantissa / 10^digits.
constexpr std::array<Mantissa, FenwoldCoreDecimal::max_scale + 1> max_before_digits = [] {
  std::array<Mantissa, FenwoldCoreDecimal::max_scale + 1> limits{};
  for (std::size_t digits = 0; digits < limits.size(); ++digits) {
    limits[digits] = FenwoldCoreDecimal::max_mantissa / powers_of_ten[digits];
  }
  return limits;
}();

// How many quotient digits one step may produce: the remainder (below the
// denominator) times 10^digits must fit 128 bits, and the digits 64 bits.
int chunk_digits(Mantissa denominator) {
  constexpr int max_chunk = 19;
  const Mantissa largest_remainder = denominator - 1;
  const auto high = static_cast<std::uint64_t>(largest_remainder >> 64);
  const int remainder_bits =
      high != 0 ? 64 + std::bit_width(high)
                : std::bit_width(static_cast<std::uint64_t>(largest_remainder));
  int digits = max_chunk;
  // 10^digits is below 2^(digits * log2(10)) < 2^(digits * 10 / 3 + 1).
  while (remainder_bits + digits * 10 / 3 + 1 > 128) --digits;
  return digits;
}

// The quotient and remainder after `digits` more digits, and those digits.
struct Chunk {
  Mantissa quotient;
  Mantissa remainder;
  std::uint64_t digits;
};

Chunk extend(Mantissa quotient, Mantissa remainder, Mantissa denominator, int digits) {
  const Mantissa widened = remainder * powers_of_ten[digits];
  const auto chunk = static_cast<std::uint64_t>(widened / denominator);
  return {quotient * powers_of_ten[digits] + chunk,
          widened - Mantissa{chunk} * denominator, chunk};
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

  // Long division: first up to scale 0 (which the quotient must reach), then
  // on while digits remain and still fit. Digits come in chunks of up to 19
  // (one 128-bit division each); a chunk that would overflow is retried one
  // digit shorter, which always fits, so the last digit is tried alone.
  const Mantissa denominator = divisor.mantissa_;
  const int chunk_limit = chunk_digits(denominator);
  Mantissa quotient = mantissa_ / denominator;
  Mantissa remainder = mantissa_ % denominator;
  int scale = static_cast<int>(scale_) - static_cast<int>(divisor.scale_);
  while (scale < 0 || (remainder != 0 && scale < static_cast<int>(max_scale))) {
    int digits = std::min(chunk_limit, static_cast<int>(max_scale) - scale);
    while (digits > 1 && quotient > max_before_digits[digits]) --digits;
    Chunk next = extend(quotient, remainder, denominator, digits);
    if (next.quotient > max_mantissa) {
      if (digits == 1) {
        if (scale < 0) {
          return fail(FenwoldCoreDecimalArithmeticError::Kind::OutOfRange);
        }
        break;
      }
      --digits;
      next = extend(quotient, remainder, denominator, digits);
    }
    if (next.remainder == 0) {
      // Nothing remains: the quotient ends at its last non-zero digit, or
      // at scale 0 when that comes first.
      while (scale + digits > 0 && next.digits % 10 == 0) {
        next.digits /= 10;
        --digits;
      }
      next.quotient = quotient * powers_of_ten[digits] + next.digits;
    }
    quotient = next.quotient;
    remainder = next.remainder;
    scale += digits;
  }
  return in_range(fit_to_range(
      Truncated{Uint192(quotient), discarded_remainder(remainder, denominator),
                static_cast<std::uint32_t>(scale)},
      negative_ != divisor.negative_, FenwoldCoreRounding::HalfEven));
}

}  // namespace fenwold_core::decimal
