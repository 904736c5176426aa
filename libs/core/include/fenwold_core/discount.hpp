#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include <fenwold/platform/json/adjacently_tagged.hpp>
#include <fenwold/platform/json/record.hpp>
#include <fenwold/platform/json/unit_enum.hpp>

#include "fenwold_core/money.hpp"
#include "fenwold_core/percent.hpp"
#include "fenwold_core/quantity.hpp"

// A price reduction a seller offers with a listing, carried as data only:
// nothing here computes a discounted price, checks a threshold or bounds a
// value.
namespace fenwold_core::discount {

// What the discount applies to.
enum class FenwoldCoreDiscountScope { Bin, OrderTotal };

// Applies from a minimum count of one bin.
struct FenwoldCoreDiscountBinCount {
  std::string bin_id;
  std::uint32_t min = 0;

  friend bool operator==(const FenwoldCoreDiscountBinCount&,
                         const FenwoldCoreDiscountBinCount&) = default;
};

// Applies from a minimum order quantity.
struct FenwoldCoreDiscountOrderQuantity {
  quantity::FenwoldCoreQuantity min;

  friend bool operator==(const FenwoldCoreDiscountOrderQuantity&,
                         const FenwoldCoreDiscountOrderQuantity&) = default;
};

// What makes the discount apply.
struct FenwoldCoreDiscountThreshold
    : std::variant<FenwoldCoreDiscountBinCount,
                   FenwoldCoreDiscountOrderQuantity> {
  using BinCount = FenwoldCoreDiscountBinCount;
  using OrderQuantity = FenwoldCoreDiscountOrderQuantity;
  using variant::variant;

  friend bool operator==(const FenwoldCoreDiscountThreshold&,
                         const FenwoldCoreDiscountThreshold&) = default;
};

// What the discount is worth: money per bin, or a percentage.
struct FenwoldCoreDiscountValue
    : std::variant<money::FenwoldCoreMoney, percent::FenwoldCorePercent> {
  using variant::variant;

  friend bool operator==(const FenwoldCoreDiscountValue&,
                         const FenwoldCoreDiscountValue&) = default;
};

struct FenwoldCoreDiscount {
  FenwoldCoreDiscountScope scope = FenwoldCoreDiscountScope::Bin;
  FenwoldCoreDiscountThreshold threshold;
  FenwoldCoreDiscountValue value;

  friend bool operator==(const FenwoldCoreDiscount&,
                         const FenwoldCoreDiscount&) = default;
};

inline constexpr std::array<std::string_view, 2> scope_names{"bin",
                                                             "order_total"};

inline constexpr fenwold::platform::json::TaggedEnum<2> threshold_kinds{
    "FenwoldCoreDiscountThreshold",
    {{fenwold::platform::json::data_variant("bin_count"),
      fenwold::platform::json::data_variant("order_quantity")}}};

inline constexpr fenwold::platform::json::TaggedEnum<2> value_kinds{
    "FenwoldCoreDiscountValue",
    {{fenwold::platform::json::data_variant("money_per_bin"),
      fenwold::platform::json::data_variant("percent")}}};

}  // namespace fenwold_core::discount

namespace fenwold::platform::json {

// "bin" or "order_total"; also read as {"bin": null}.
template <>
struct Codec<fenwold_core::discount::FenwoldCoreDiscountScope>
    : UnitEnumCodec<fenwold_core::discount::FenwoldCoreDiscountScope,
                    fenwold_core::discount::scope_names> {};

// The data of a threshold variant: an object only, {"bin_id": .., "min": ..}
// and {"min": quantity}; any other value, an array too, is "invalid type:
// {found}, expected struct variant FenwoldCoreDiscountThreshold::BinCount"
// (or ::OrderQuantity).
template <>
struct RecordSchema<fenwold_core::discount::FenwoldCoreDiscountBinCount> {
  using BinCount = fenwold_core::discount::FenwoldCoreDiscountBinCount;
  static constexpr std::string_view name = "FenwoldCoreDiscountThreshold::BinCount";
  static constexpr std::string_view expecting =
      "struct variant FenwoldCoreDiscountThreshold::BinCount";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{field("bin_id", &BinCount::bin_id),
                                    field("min", &BinCount::min)};
};

template <>
struct RecordSchema<fenwold_core::discount::FenwoldCoreDiscountOrderQuantity> {
  using OrderQuantity = fenwold_core::discount::FenwoldCoreDiscountOrderQuantity;
  static constexpr std::string_view name = "FenwoldCoreDiscountThreshold::OrderQuantity";
  static constexpr std::string_view expecting =
      "struct variant FenwoldCoreDiscountThreshold::OrderQuantity";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{field("min", &OrderQuantity::min)};
};

// {"kind": "bin_count" | "order_quantity", "amount": data}.
template <>
struct Codec<fenwold_core::discount::FenwoldCoreDiscountThreshold>
    : AdjacentlyTaggedCodec<
          fenwold_core::discount::FenwoldCoreDiscountThreshold,
          fenwold_core::discount::threshold_kinds> {};

// {"kind": "money_per_bin", "amount": money} or
// {"kind": "percent", "amount": percent}.
template <>
struct Codec<fenwold_core::discount::FenwoldCoreDiscountValue>
    : AdjacentlyTaggedCodec<fenwold_core::discount::FenwoldCoreDiscountValue,
                            fenwold_core::discount::value_kinds> {};

// {"scope": .., "threshold": .., "value": ..}, or the array form of the
// three values.
template <>
struct RecordSchema<fenwold_core::discount::FenwoldCoreDiscount> {
  using Discount = fenwold_core::discount::FenwoldCoreDiscount;
  static constexpr std::string_view name = "FenwoldCoreDiscount";
  static constexpr FieldList fields{field("scope", &Discount::scope),
                                    field("threshold", &Discount::threshold),
                                    field("value", &Discount::value)};
};

}  // namespace fenwold::platform::json
