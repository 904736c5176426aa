/*
 * Reads and writes the data part of the listing enumerations, the structs that a variant such as
 * "other" or "window" carries beside its kind. A Codec for such a struct hands over to
 * write_object or read_object. These go through a derived record type whose RecordSchema ties JSON
 * keys to members, and reading first turns away values that are not objects.
 */
#include <string_view>
#include <tuple>

#include <fenwold/platform/json/record.hpp>

#include "fenwold_events/listing_availability.hpp"
#include "fenwold_events/listing_delivery_method.hpp"
#include "fenwold_events/listing_status.hpp"

// The data of the listing enumerations follow the record convention but
// take no array form, so each is read through a record viewing the same
// members and only when the value is an object.
namespace fenwold_events::listing {
namespace {

// These types add no members, so converting to or from the base loses nothing. Being separate
// types, they can carry a RecordSchema while the base types keep the Codec defined below.
struct StatusOtherFields : FenwoldListingStatusOther {};
struct WindowFields : FenwoldListingAvailabilityWindow {};
struct AvailabilityStatusFields : FenwoldListingAvailabilityStatus {};
struct DeliveryOtherFields : FenwoldListingDeliveryOther {};

}  // namespace
}  // namespace fenwold_events::listing

namespace fenwold::platform::json {

using fenwold_events::listing::AvailabilityStatusFields;
using fenwold_events::listing::DeliveryOtherFields;
using fenwold_events::listing::FenwoldListingAvailabilityStatus;
using fenwold_events::listing::FenwoldListingAvailabilityWindow;
using fenwold_events::listing::FenwoldListingDeliveryOther;
using fenwold_events::listing::FenwoldListingStatusOther;
using fenwold_events::listing::StatusOtherFields;
using fenwold_events::listing::WindowFields;

template <>
struct RecordSchema<StatusOtherFields> {
  static constexpr std::string_view name = "FenwoldListingStatus::Other";
  // This text completes the error for a value of the wrong shape: an array given as data yields
  // "invalid type: sequence, expected struct variant FenwoldListingStatus::Other".
  static constexpr std::string_view expecting =
      "struct variant FenwoldListingStatus::Other";
  // The pointer names the member of the base struct, which StatusOtherFields inherits, so the
  // schema describes the same storage.
  static constexpr std::tuple fields{
      field("value", &FenwoldListingStatusOther::value)};
};

template <>
struct RecordSchema<WindowFields> {
  static constexpr std::string_view name = "FenwoldListingAvailability::Window";
  static constexpr std::string_view expecting =
      "struct variant FenwoldListingAvailability::Window";
  // The order here is the order of the keys in written text, start before end. Both bounds may be
  // missing when read.
  static constexpr std::tuple fields{
      field("start", &FenwoldListingAvailabilityWindow::start),
      field("end", &FenwoldListingAvailabilityWindow::end)};
};

template <>
struct RecordSchema<AvailabilityStatusFields> {
  static constexpr std::string_view name = "FenwoldListingAvailability::Status";
  static constexpr std::string_view expecting =
      "struct variant FenwoldListingAvailability::Status";
  // The member is itself a tagged enumeration, so the written data nests one kind inside another:
  // {"status":{"kind":"sold"}}.
  static constexpr std::tuple fields{
      field("status", &FenwoldListingAvailabilityStatus::status)};
};

template <>
struct RecordSchema<DeliveryOtherFields> {
  static constexpr std::string_view name =
      "FenwoldListingDeliveryMethod::Other";
  static constexpr std::string_view expecting =
      "struct variant FenwoldListingDeliveryMethod::Other";
  // The key is "method", while the other variant of the listing status uses "value". The two are
  // not interchangeable, and data without its key fails as a missing field.
  static constexpr std::tuple fields{
      field("method", &FenwoldListingDeliveryOther::method)};
};

namespace {

// Copies the data into its record type and encodes that, so the keys come from the RecordSchema of
// Fields.
template <class Data, class Fields>
Value write_object(const Data& data) {
  // Aggregate initialization fills the base part from data. It relies on Fields staying a plain
  // struct without constructors of its own.
  return encode(Fields{data});
}

// Reads Data by decoding its record type and converting the result back, with the object check in
// front.
template <class Data, class Fields>
std::expected<Data, DecodeError> read_object(const Value& value,
                                             ReadPath path) {
  // This check must come before decode, because records also accept arrays. Without it ["x"] would
  // be read as the data of the "other" status.
  if (value.if_object() == nullptr) {
    return std::unexpected(invalid_type(value, Codec<Fields>::expecting()));
  }
  // The lambda slices the record down to its base, which is harmless because Fields has nothing
  // beyond it.
  return convert_decoded(decode<Fields>(value, path),
                         [](Fields fields) -> Data { return fields; });
}

}  // namespace

Value Codec<FenwoldListingStatusOther>::write(
    const FenwoldListingStatusOther& data) {
  return write_object<FenwoldListingStatusOther, StatusOtherFields>(data);
}

std::expected<FenwoldListingStatusOther, DecodeError>
Codec<FenwoldListingStatusOther>::read(const Value& value, ReadPath path) {
  return read_object<FenwoldListingStatusOther, StatusOtherFields>(value, path);
}

// An absent bound is written as null, not left out: a window with only an end becomes
// {"start":null,"end":1700000000}.
Value Codec<FenwoldListingAvailabilityWindow>::write(
    const FenwoldListingAvailabilityWindow& data) {
  return write_object<FenwoldListingAvailabilityWindow, WindowFields>(data);
}

// An empty object is a valid window with neither bound set. The order of start and end is not
// compared here.
std::expected<FenwoldListingAvailabilityWindow, DecodeError>
Codec<FenwoldListingAvailabilityWindow>::read(const Value& value,
                                              ReadPath path) {
  return read_object<FenwoldListingAvailabilityWindow, WindowFields>(value,
                                                                     path);
}

Value Codec<FenwoldListingAvailabilityStatus>::write(
    const FenwoldListingAvailabilityStatus& data) {
  return write_object<FenwoldListingAvailabilityStatus,
                      AvailabilityStatusFields>(data);
}

std::expected<FenwoldListingAvailabilityStatus, DecodeError>
Codec<FenwoldListingAvailabilityStatus>::read(const Value& value,
                                              ReadPath path) {
  return read_object<FenwoldListingAvailabilityStatus,
                     AvailabilityStatusFields>(value, path);
}

Value Codec<FenwoldListingDeliveryOther>::write(
    const FenwoldListingDeliveryOther& data) {
  return write_object<FenwoldListingDeliveryOther, DeliveryOtherFields>(data);
}

// An empty string is accepted as the method; only a missing key or a wrong type fails.
std::expected<FenwoldListingDeliveryOther, DecodeError>
Codec<FenwoldListingDeliveryOther>::read(const Value& value, ReadPath path) {
  return read_object<FenwoldListingDeliveryOther, DeliveryOtherFields>(value,
                                                                       path);
}

}  // namespace fenwold::platform::json
