#pragma once

#include "fenwold_core/decimal.hpp"

namespace fenwold_core::percent {

// A percentage, carried as written: nothing bounds or interprets it.
struct FenwoldCorePercent {
  decimal::FenwoldCoreDecimal value;

  friend bool operator==(const FenwoldCorePercent&,
                         const FenwoldCorePercent&) = default;
};

}  // namespace fenwold_core::percent
