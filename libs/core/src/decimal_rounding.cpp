/*
 * Brings a magnitude that is too long or has too many fractional digits back into decimal range
 * with a single rounding step. Digits are dropped from the low end one by one, and what was cut is
 * remembered only as zero, below half, half or above half of the last kept digit. The rule is
 * applied to that summary at the end.
 */
#include "decimal_rounding.hpp"

namespace fenwold_core::decimal {
namespace {

constexpr std::uint32_t half_digit = 5;

bool rounds_away(Discarded discarded, bool last_digit_odd,
                 FenwoldCoreRounding rule) {
  switch (discarded) {
    case Discarded::Zero:
    case Discarded::BelowHalf:
      return false;
    case Discarded::AboveHalf:
      return true;
    case Discarded::Half:
      // Only an exact tie depends on the rule: 2.5 cut to no places gives 2 under HalfEven and 3
      // under HalfAwayFromZero.
      return rule == FenwoldCoreRounding::HalfAwayFromZero || last_digit_odd;
  }
  return false;
}

void drop_digit(Truncated& value) {
  const std::uint32_t digit = value.magnitude.divide_in_place(10);
  // What was cut earlier lies below this digit and must be folded in. Cutting 2.451 to one place
  // drops 1 (BelowHalf), then 5, which on top of that is AboveHalf, so the result is 2.5.
  value.discarded = discarded_after_digit(digit, value.discarded);
  --value.scale;
}

// The truncated magnitude plus the rounding step; may reach 2^96.
unsigned __int128 rounded_magnitude(const Truncated& value,
                                    FenwoldCoreRounding rule) {
  const unsigned __int128 kept = value.magnitude.low_128();
  return kept + (rounds_away(value.discarded, (kept & 1) != 0, rule) ? 1 : 0);
}

}  // namespace

Discarded discarded_after_digit(std::uint32_t digit, Discarded below) {
  if (digit < half_digit) {
    return digit == 0 && below == Discarded::Zero ? Discarded::Zero
                                                  : Discarded::BelowHalf;
  }
  if (digit == half_digit && below == Discarded::Zero) return Discarded::Half;
  return Discarded::AboveHalf;
}

FenwoldCoreDecimal round_to_places(Truncated value, std::uint32_t places,
                                   bool negative, FenwoldCoreRounding rule) {
  while (value.scale > places) drop_digit(value);
  // Cutting at least one digit from a 96-bit magnitude leaves room for the
  // rounding step, so the result is always in range.
  return *FenwoldCoreDecimal::from_parts(rounded_magnitude(value, rule),
                                         value.scale, negative);
}

std::optional<FenwoldCoreDecimal> fit_to_range(Truncated value, bool negative,
                                               FenwoldCoreRounding rule) {
  for (;;) {
    while (value.scale > FenwoldCoreDecimal::max_scale ||
           !value.magnitude.fits_in_96_bits()) {
      if (value.scale == 0) return std::nullopt;
      drop_digit(value);
    }
    const unsigned __int128 magnitude = rounded_magnitude(value, rule);
    if (magnitude <= FenwoldCoreDecimal::max_mantissa) {
      return FenwoldCoreDecimal::from_parts(magnitude, value.scale, negative);
    }
    // Rounding up can carry to 2^96, one past the largest mantissa. `value` still holds the
    // unrounded digits, so one more is dropped and rounding starts afresh; at scale 0 no
    // fractional digit is left to give up.
    if (value.scale == 0) return std::nullopt;
    drop_digit(value);
  }
}

}  // namespace fenwold_core::decimal
