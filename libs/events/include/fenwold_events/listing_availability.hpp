#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <variant>

#include <fenwold/platform/json/adjacently_tagged.hpp>
#include <fenwold/platform/json/record.hpp>

#include "fenwold_events/listing_status.hpp"

namespace fenwold_events::listing {

// The time in which the listing is available; either bound may be absent
// and nothing relates one to the other. Carried unchanged into the event.
struct FenwoldListingAvailabilityWindow {
  std::optional<std::uint64_t> start;
  std::optional<std::uint64_t> end;

  friend bool operator==(const FenwoldListingAvailabilityWindow&,
                         const FenwoldListingAvailabilityWindow&) = default;
};

struct FenwoldListingAvailabilityStatus {
  FenwoldListingStatus status;

  friend bool operator==(const FenwoldListingAvailabilityStatus&,
                         const FenwoldListingAvailabilityStatus&) = default;
};

struct FenwoldListingAvailability
    : std::variant<FenwoldListingAvailabilityWindow,
                   FenwoldListingAvailabilityStatus> {
  using Window = FenwoldListingAvailabilityWindow;
  using Status = FenwoldListingAvailabilityStatus;
  using variant::variant;

  friend bool operator==(const FenwoldListingAvailability&,
                         const FenwoldListingAvailability&) = default;
};

inline constexpr fenwold::platform::json::TaggedEnum<2>
    listing_availability_kinds{
        "FenwoldListingAvailability",
        {{fenwold::platform::json::data_variant("window"),
          fenwold::platform::json::data_variant("status")}}};

}  // namespace fenwold_events::listing

namespace fenwold::platform::json {

// {"start": u64 or null, "end": u64 or null}, both optional on read; an
// object only, else "invalid type: {found}, expected struct variant
// FenwoldListingAvailability::Window".
template <>
struct RecordSchema<fenwold_events::listing::FenwoldListingAvailabilityWindow> {
  using Data = fenwold_events::listing::FenwoldListingAvailabilityWindow;
  static constexpr std::string_view name = "FenwoldListingAvailability::Window";
  static constexpr std::string_view expecting = "struct variant FenwoldListingAvailability::Window";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{
      field("start", &Data::start),
      field("end", &Data::end)};
};

// {"status": status object}, required; an object only, else "invalid type:
// {found}, expected struct variant FenwoldListingAvailability::Status".
template <>
struct RecordSchema<fenwold_events::listing::FenwoldListingAvailabilityStatus> {
  using Data = fenwold_events::listing::FenwoldListingAvailabilityStatus;
  static constexpr std::string_view name = "FenwoldListingAvailability::Status";
  static constexpr std::string_view expecting = "struct variant FenwoldListingAvailability::Status";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{
      field("status", &Data::status)};
};

// {"kind": "window", "amount": {..}} or {"kind": "status", "amount": {..}}.
template <>
struct Codec<fenwold_events::listing::FenwoldListingAvailability>
    : AdjacentlyTaggedCodec<
          fenwold_events::listing::FenwoldListingAvailability,
          fenwold_events::listing::listing_availability_kinds> {};

}  // namespace fenwold::platform::json
