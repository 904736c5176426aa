#pragma once

#include "fenwold_core/currency.hpp"
#include "fenwold_core/decimal.hpp"

namespace fenwold_core::money {

// An amount in a currency.
struct FenwoldCoreMoney {
  decimal::FenwoldCoreDecimal amount;
  currency::FenwoldCoreCurrency currency;

  friend bool operator==(const FenwoldCoreMoney&,
                         const FenwoldCoreMoney&) = default;
};

}  // namespace fenwold_core::money
