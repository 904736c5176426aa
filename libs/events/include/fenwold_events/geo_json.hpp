#pragma once

#include <array>
#include <expected>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <fenwold/platform/json/record.hpp>

// GeoJSON geometry as the geographic records carry it. Nothing here checks
// the geometry: any text is a type, rings need not be closed or long.
namespace fenwold_events::resource_area {

// A GeoJSON position: two coordinates, longitude first as RFC 7946 orders
// them when the local replica builds one.
using FenwoldGeoJsonPosition = std::array<double, 2>;
// A polygon's rings, each a list of positions.
using FenwoldGeoJsonRings = std::vector<std::vector<FenwoldGeoJsonPosition>>;

struct FenwoldGeoJsonPoint {
  std::string type;  // "Point" when the replica builds it
  FenwoldGeoJsonPosition coordinates{};

  friend bool operator==(const FenwoldGeoJsonPoint&,
                         const FenwoldGeoJsonPoint&) = default;
};

struct FenwoldGeoJsonPolygon {
  std::string type;  // "Polygon" when the replica builds it
  FenwoldGeoJsonRings coordinates;

  friend bool operator==(const FenwoldGeoJsonPolygon&,
                         const FenwoldGeoJsonPolygon&) = default;
};

// A position is a JSON array of exactly two numbers (integers read as the
// same floats): fewer values fail with "invalid length {n}, expected an
// array of length 2", more as json::extra_elements says, any other value
// with "invalid type: {found}, expected an array of length 2". A float that
// is not finite is written as null.
struct PositionCodec {
  static fenwold::platform::json::Value write(
      const FenwoldGeoJsonPosition& position);
  static std::expected<FenwoldGeoJsonPosition,
                       fenwold::platform::json::DecodeError>
  read(const fenwold::platform::json::Value& value,
       fenwold::platform::json::ReadPath path);
};

// Rings are an array of arrays of positions; a value that is no array fails
// with "invalid type: {found}, expected a sequence".
using RingsCodec = fenwold::platform::json::ListCodec<
    std::vector<FenwoldGeoJsonPosition>,
    fenwold::platform::json::ListCodec<FenwoldGeoJsonPosition, PositionCodec>>;

}  // namespace fenwold_events::resource_area

namespace fenwold::platform::json {

// {"type": .., "coordinates": [lng, lat]}, both keys required.
template <>
struct RecordSchema<fenwold_events::resource_area::FenwoldGeoJsonPoint> {
  using Point = fenwold_events::resource_area::FenwoldGeoJsonPoint;
  static constexpr std::string_view name = "FenwoldGeoJsonPoint";
  static constexpr FieldList fields{
      field("type", &Point::type),
      field("coordinates", &Point::coordinates)
          .with<fenwold_events::resource_area::PositionCodec>()};
};

// {"type": .., "coordinates": [[[lng, lat], ..], ..]}, both keys required.
template <>
struct RecordSchema<fenwold_events::resource_area::FenwoldGeoJsonPolygon> {
  using Polygon = fenwold_events::resource_area::FenwoldGeoJsonPolygon;
  static constexpr std::string_view name = "FenwoldGeoJsonPolygon";
  static constexpr FieldList fields{
      field("type", &Polygon::type),
      field("coordinates", &Polygon::coordinates)
          .with<fenwold_events::resource_area::RingsCodec>()};
};

}  // namespace fenwold::platform::json
