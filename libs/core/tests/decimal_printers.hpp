#pragma once

#include <ostream>

#include "fenwold_core/decimal.hpp"

namespace fenwold_core::decimal {

// Lets test failures show decimals as their text.
inline void PrintTo(const FenwoldCoreDecimal& value, std::ostream* out) {
  *out << value.to_string() << " (scale " << value.scale() << ")";
}

}  // namespace fenwold_core::decimal
