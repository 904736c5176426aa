#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include <fenwold/platform/json/record.hpp>

namespace fenwold_events::listing {

// Where a listing is offered. The encoder derives geotags from `lat` and
// `lng` when both are finite, else from `geohash`.
struct FenwoldListingLocation {
  std::string primary;  // The main place text
  std::optional<std::string> city;
  std::optional<std::string> region;
  std::optional<std::string> country;
  std::optional<double> lat;  // Decimal degrees
  std::optional<double> lng;  // Decimal degrees
  std::optional<std::string> geohash;

  friend bool operator==(const FenwoldListingLocation&,
                         const FenwoldListingLocation&) = default;
};

}  // namespace fenwold_events::listing

// `primary` required, the others null when absent; a coordinate that is not
// finite is written as null and so reads back as absent.
template <>
struct fenwold::platform::json::RecordSchema<
    fenwold_events::listing::FenwoldListingLocation> {
  using Location = fenwold_events::listing::FenwoldListingLocation;
  static constexpr std::string_view name = "FenwoldListingLocation";
  static constexpr bool toml_ignores_extra_values = true;
  static constexpr FieldList fields{field("primary", &Location::primary),
                                    field("city", &Location::city),
                                    field("region", &Location::region),
                                    field("country", &Location::country),
                                    field("lat", &Location::lat),
                                    field("lng", &Location::lng),
                                    field("geohash", &Location::geohash)};
};
