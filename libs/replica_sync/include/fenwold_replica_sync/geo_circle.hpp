#pragma once

#include <cstdint>

#include "fenwold_events/geo_json.hpp"

namespace fenwold_replica_sync {

// A ring of `segments` + 1 positions (at least 3 segments; the last closes
// the ring) at `radius_m` metres around the point, on a sphere of radius
// 6378137 m, each coordinate rounded to six decimals.
fenwold_events::resource_area::FenwoldGeoJsonPolygon geojson_polygon_circle_wgs84(
    std::uint32_t segments, double lat, double lng, double radius_m);

}  // namespace fenwold_replica_sync
