/*
 * Reads and writes the data of two discount threshold variants, bin count and order quantity, as
 * JSON objects. Each codec goes through a derived type with a record schema of its own. Writing
 * copies the data into that type and encodes it; reading insists on an object, decodes the derived
 * type and returns its base part.
 */
#include <string_view>
#include <tuple>

#include "fenwold_core/discount.hpp"

// The variant data share the record convention but refuse its array form,
// so each is read through a record that views the same members.
namespace fenwold_core::discount {
namespace {

// These types must stay without members, so that converting to and from the base loses nothing.
// Being distinct from the base, they have their own codec, which keeps the base codec from calling
// itself when it encodes or decodes through them.
struct BinCountFields : FenwoldCoreDiscountBinCount {};
struct OrderQuantityFields : FenwoldCoreDiscountOrderQuantity {};

}  // namespace
}  // namespace fenwold_core::discount

namespace fenwold::platform::json {

using fenwold_core::discount::BinCountFields;
using fenwold_core::discount::FenwoldCoreDiscountBinCount;
using fenwold_core::discount::FenwoldCoreDiscountOrderQuantity;
using fenwold_core::discount::OrderQuantityFields;

template <>
struct RecordSchema<BinCountFields> {
  static constexpr std::string_view name =
      "FenwoldCoreDiscountThreshold::BinCount";
  static constexpr std::string_view expecting =
      "struct variant FenwoldCoreDiscountThreshold::BinCount";
  static constexpr std::tuple fields{
      field("bin_id", &FenwoldCoreDiscountBinCount::bin_id),
      field("min", &FenwoldCoreDiscountBinCount::min)};
};

template <>
struct RecordSchema<OrderQuantityFields> {
  static constexpr std::string_view name =
      "FenwoldCoreDiscountThreshold::OrderQuantity";
  static constexpr std::string_view expecting =
      "struct variant FenwoldCoreDiscountThreshold::OrderQuantity";
  static constexpr std::tuple fields{
      field("min", &FenwoldCoreDiscountOrderQuantity::min)};
};

namespace {

template <class Data, class Fields>
Value write_object(const Data& data) {
  // The derived type is an aggregate whose one element is its base, so the braces copy `data` into
  // that base.
  return encode(Fields{data});
}

template <class Data, class Fields>
std::expected<Data, DecodeError> read_object(const Value& value,
                                             ReadPath path) {
  // This test has to come before decoding, since the record form would also accept an array. The
  // error takes its expected text from the derived type's codec.
  if (value.if_object() == nullptr) {
    return std::unexpected(invalid_type(value, Codec<Fields>::expecting()));
  }
  // The lambda's return type slices the derived value down to Data.
  return convert_decoded(decode<Fields>(value, path),
                         [](Fields fields) -> Data { return fields; });
}

}  // namespace

Value Codec<FenwoldCoreDiscountBinCount>::write(
    const FenwoldCoreDiscountBinCount& data) {
  return write_object<FenwoldCoreDiscountBinCount, BinCountFields>(data);
}

std::expected<FenwoldCoreDiscountBinCount, DecodeError>
Codec<FenwoldCoreDiscountBinCount>::read(const Value& value, ReadPath path) {
  return read_object<FenwoldCoreDiscountBinCount, BinCountFields>(value, path);
}

Value Codec<FenwoldCoreDiscountOrderQuantity>::write(
    const FenwoldCoreDiscountOrderQuantity& data) {
  return write_object<FenwoldCoreDiscountOrderQuantity, OrderQuantityFields>(
      data);
}

std::expected<FenwoldCoreDiscountOrderQuantity, DecodeError>
Codec<FenwoldCoreDiscountOrderQuantity>::read(const Value& value,
                                              ReadPath path) {
  return read_object<FenwoldCoreDiscountOrderQuantity, OrderQuantityFields>(
      value, path);
}

}  // namespace fenwold::platform::json
