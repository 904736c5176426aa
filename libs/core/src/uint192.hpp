#pragma once

#include <array>
#include <cstdint>

namespace fenwold_core::decimal {

// An unsigned 192-bit integer: wide enough for the product of two 96-bit
// mantissas. Only what the decimal arithmetic needs.
class Uint192 {
 public:
  explicit Uint192(unsigned __int128 value);

  // The full product of two values below 2^96.
  static Uint192 product(unsigned __int128 a, unsigned __int128 b);

  // Divides by a non-zero `divisor` in place; returns the remainder.
  std::uint32_t divide_in_place(std::uint32_t divisor);

  bool fits_in_96_bits() const;

  // The low 128 bits; the whole value when fits_in_96_bits().
  unsigned __int128 low_128() const;

 private:
  static constexpr std::size_t limb_count = 6;
  std::array<std::uint32_t, limb_count> limbs_{};  // least significant first
};

}  // namespace fenwold_core::decimal
