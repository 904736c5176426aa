#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include <fenwold/platform/json/record.hpp>

#include "fenwold_events/geo_json.hpp"

namespace fenwold_events::resource_area {

// The geographic record of a farm or plot location. Values are carried
// unchanged: no units are attached and nothing checks that the point, the
// polygon and the geohash agree.
struct FenwoldGcsLocation {
  double lat = 0;  // Degrees
  double lng = 0;  // Degrees
  std::string geohash;
  FenwoldGeoJsonPoint point;
  FenwoldGeoJsonPolygon polygon;
  std::optional<double> accuracy;
  std::optional<double> altitude;
  std::optional<std::string> tag_0;  // Free text
  std::optional<std::string> label;
  std::optional<double> area;
  std::optional<std::uint32_t> elevation;
  std::optional<std::string> soil;
  std::optional<std::string> climate;
  std::optional<std::string> gc_id;    // Place identifier
  std::optional<std::string> gc_name;  // Place name
  std::optional<std::string> gc_admin1_id;
  std::optional<std::string> gc_admin1_name;
  std::optional<std::string> gc_country_id;
  std::optional<std::string> gc_country_name;

  friend bool operator==(const FenwoldGcsLocation&,
                         const FenwoldGcsLocation&) = default;
};

}  // namespace fenwold_events::resource_area

// The first five keys are required; the fourteen others are optional, null
// when absent. Floats take any number; `elevation` an integer 0..2^32-1.
template <>
struct fenwold::platform::json::RecordSchema<
    fenwold_events::resource_area::FenwoldGcsLocation> {
  using Gcs = fenwold_events::resource_area::FenwoldGcsLocation;
  static constexpr std::string_view name = "FenwoldGcsLocation";
  static constexpr FieldList fields{
      field("lat", &Gcs::lat),
      field("lng", &Gcs::lng),
      field("geohash", &Gcs::geohash),
      field("point", &Gcs::point),
      field("polygon", &Gcs::polygon),
      field("accuracy", &Gcs::accuracy),
      field("altitude", &Gcs::altitude),
      field("tag_0", &Gcs::tag_0),
      field("label", &Gcs::label),
      field("area", &Gcs::area),
      field("elevation", &Gcs::elevation),
      field("soil", &Gcs::soil),
      field("climate", &Gcs::climate),
      field("gc_id", &Gcs::gc_id),
      field("gc_name", &Gcs::gc_name),
      field("gc_admin1_id", &Gcs::gc_admin1_id),
      field("gc_admin1_name", &Gcs::gc_admin1_name),
      field("gc_country_id", &Gcs::gc_country_id),
      field("gc_country_name", &Gcs::gc_country_name)};
};
