/*
 * Approximates a circle on the earth's surface by a closed GeoJSON ring, stepping round the centre
 * by bearing on a sphere.
 */
#include "fenwold_replica_sync/geo_circle.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fenwold_replica_sync {

namespace {

constexpr double earth_radius_m = 6378137.0;

// 12.3456789 becomes 12.345679.
double six_decimals(double value) { return std::round(value * 1000000.0) / 1000000.0; }

}  // namespace

fenwold_events::resource_area::FenwoldGeoJsonPolygon geojson_polygon_circle_wgs84(
    std::uint32_t segments, double lat, double lng, double radius_m) {
  // Fewer than three corners would enclose no area.
  const std::uint32_t n = std::max<std::uint32_t>(segments, 3);
  // The radius as an angle in radians: 100 m gives about 0.0000157.
  const double delta = radius_m / earth_radius_m;
  const double phi = lat * std::numbers::pi / 180.0;
  const double lambda = lng * std::numbers::pi / 180.0;
  std::vector<fenwold_events::resource_area::FenwoldGeoJsonPosition> ring;
  ring.reserve(n + 1);
  // The extra step returns to the starting bearing and closes the ring, so 64 segments give 65
  // positions.
  for (std::uint32_t i = 0; i <= n; ++i) {
    const double theta = i * 2.0 * std::numbers::pi / n;
    const double phi2 = std::asin(std::sin(phi) * std::cos(delta) +
                                  std::cos(phi) * std::sin(delta) * std::cos(theta));
    const double lambda2 =
        lambda + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi),
                            std::cos(delta) - std::sin(phi) * std::sin(phi2));
    // A circle crossing the 180th meridian wraps round: 180.5 becomes -179.5.
    double longitude = lambda2 * 180.0 / std::numbers::pi;
    while (longitude > 180.0) longitude -= 360.0;
    while (longitude < -180.0) longitude += 360.0;
    ring.push_back({six_decimals(longitude), six_decimals(phi2 * 180.0 / std::numbers::pi)});
  }
  return {"Polygon", {std::move(ring)}};
}

}  // namespace fenwold_replica_sync
