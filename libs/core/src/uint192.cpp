/*
 * Does schoolbook multiplication and short division on 32-bit limbs, least significant first, so
 * that every intermediate step fits in 64 bits.
 */
#include "uint192.hpp"

namespace fenwold_core::decimal {
namespace {

constexpr unsigned limb_bits = 32;

}  // namespace

Uint192::Uint192(unsigned __int128 value) {
  // Fills the low four limbs; the top two stay zero from their member initialiser.
  for (std::size_t i = 0; i < 4; ++i) {
    limbs_[i] = static_cast<std::uint32_t>(value >> (limb_bits * i));
  }
}

Uint192 Uint192::product(unsigned __int128 a, unsigned __int128 b) {
  const Uint192 left(a);
  const Uint192 right(b);
  Uint192 result(0);
  // Inputs below 2^96 use three limbs each; the product fits six.
  for (std::size_t i = 0; i < 3; ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      // Cannot overflow: (2^32 - 1)^2 plus two more values of at most 2^32 - 1 comes to exactly
      // 2^64 - 1.
      const std::uint64_t sum =
          static_cast<std::uint64_t>(left.limbs_[i]) * right.limbs_[j] +
          result.limbs_[i + j] + carry;
      result.limbs_[i + j] = static_cast<std::uint32_t>(sum);
      carry = sum >> limb_bits;
    }
    result.limbs_[i + 3] = static_cast<std::uint32_t>(carry);
  }
  return result;
}

std::uint32_t Uint192::divide_in_place(std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  // Goes from the top limb down because each remainder is carried into the limb below. As
  // remainder < divisor, each quotient digit fits 32 bits.
  for (std::size_t i = limb_count; i-- > 0;) {
    const std::uint64_t current = (remainder << limb_bits) | limbs_[i];
    limbs_[i] = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  return static_cast<std::uint32_t>(remainder);
}

bool Uint192::fits_in_96_bits() const {
  return limbs_[3] == 0 && limbs_[4] == 0 && limbs_[5] == 0;
}

unsigned __int128 Uint192::low_128() const {
  unsigned __int128 value = 0;
  for (std::size_t i = 4; i-- > 0;) {
    value = (value << limb_bits) | limbs_[i];
  }
  return value;
}

}  // namespace fenwold_core::decimal
