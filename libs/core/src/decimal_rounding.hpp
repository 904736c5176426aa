#pragma once

#include <cstdint>
#include <optional>

#include "fenwold_core/decimal.hpp"
#include "uint192.hpp"

namespace fenwold_core::decimal {

// The part of a value cut off below its last kept digit, measured against
// one unit of that digit.
enum class Discarded { Zero, BelowHalf, Half, AboveHalf };

// What is cut off once `digit` is dropped on top of `below`.
Discarded discarded_after_digit(std::uint32_t digit, Discarded below);

// A magnitude cut at `scale` digits, with what was cut off below it.
struct Truncated {
  Uint192 magnitude;
  Discarded discarded;
  std::uint32_t scale;
};

// Drops digits from `value` until it has `places` fractional digits
// (places < value.scale), then rounds under `rule`.
FenwoldCoreDecimal round_to_places(Truncated value, std::uint32_t places,
                                   bool negative, FenwoldCoreRounding rule);

// The value at the largest scale (at most 28) at which its rounded magnitude
// fits 96 bits; nothing when it does not fit even at scale 0. Rounding
// always starts from the truncated digits, so no value is rounded twice.
std::optional<FenwoldCoreDecimal> fit_to_range(Truncated value, bool negative,
                                               FenwoldCoreRounding rule);

}  // namespace fenwold_core::decimal
