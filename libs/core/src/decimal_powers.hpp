#pragma once

#include <array>
#include <cstdint>

namespace fenwold_core::decimal {

// 10^0 to 10^28: every scale a decimal can have.
inline constexpr std::array<unsigned __int128, 29> powers_of_ten = [] {
  std::array<unsigned __int128, 29> powers{};
  unsigned __int128 power = 1;
  for (auto& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

}  // namespace fenwold_core::decimal
