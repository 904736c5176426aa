#pragma once

#include <expected>

#include <fenwold/platform/json/codec.hpp>

#include "fenwold_core/decimal.hpp"

// The field-level JSON form of a decimal, for record fields that hold one
// (a quantity's amount, a percent's value). It writes and reads exactly the
// JSON of the decimal's own form: a string with the normalised text.
namespace fenwold_core::decimal_str {

fenwold::platform::json::Value serialize(
    const decimal::FenwoldCoreDecimal& value);

std::expected<decimal::FenwoldCoreDecimal, fenwold::platform::json::DecodeError>
deserialize(const fenwold::platform::json::Value& value);

// For a field table: field("amount",
// &T::amount).with<decimal_str::FieldCodec>().
struct FieldCodec {
  static fenwold::platform::json::Value write(
      const decimal::FenwoldCoreDecimal& value) {
    return serialize(value);
  }
  static std::expected<decimal::FenwoldCoreDecimal,
                       fenwold::platform::json::DecodeError>
  read(const fenwold::platform::json::Value& value) {
    return deserialize(value);
  }
};

}  // namespace fenwold_core::decimal_str
