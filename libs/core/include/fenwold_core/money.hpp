#pragma once

#include <string_view>
#include <tuple>

#include <fenwold/platform/json/record.hpp>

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

// JSON: {"amount": "2.5", "currency": "EUR"}, or the array form
// ["2.5", "EUR"]; the amount in the decimal's own form.
template <>
struct fenwold::platform::json::RecordSchema<
    fenwold_core::money::FenwoldCoreMoney> {
  using Money = fenwold_core::money::FenwoldCoreMoney;
  static constexpr std::string_view name = "FenwoldCoreMoney";
  static constexpr FieldList fields{field("amount", &Money::amount),
                                    field("currency", &Money::currency)};
};
