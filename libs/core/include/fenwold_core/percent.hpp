#pragma once

#include <string_view>
#include <tuple>

#include <fenwold/platform/json/record.hpp>

#include "fenwold_core/decimal.hpp"
#include "fenwold_core/decimal_str.hpp"

namespace fenwold_core::percent {

// A percentage, carried as written: nothing bounds or interprets it.
struct FenwoldCorePercent {
  decimal::FenwoldCoreDecimal value;

  friend bool operator==(const FenwoldCorePercent&,
                         const FenwoldCorePercent&) = default;
};

}  // namespace fenwold_core::percent

// JSON: {"value": "12.5"}, or the array form ["12.5"].
template <>
struct fenwold::platform::json::RecordSchema<
    fenwold_core::percent::FenwoldCorePercent> {
  using Percent = fenwold_core::percent::FenwoldCorePercent;
  static constexpr std::string_view name = "FenwoldCorePercent";
  static constexpr FieldList fields{
      field("value", &Percent::value)
          .with<fenwold_core::decimal_str::FieldCodec>()};
};
