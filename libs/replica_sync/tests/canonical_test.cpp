/*
 * Pins the exact JSON text, event keys, tag lookups and content hashes, and the polygon drawn as a
 * circle around a point. The expected values are literal because a single changed byte in a draft
 * gives another hash, which makes a recorded event count as pending.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fenwold/platform/json/json.hpp"
#include "fenwold_replica_sync/canonical_json.hpp"
#include "fenwold_replica_sync/event_state.hpp"
#include "fenwold_replica_sync/geo_circle.hpp"

namespace fenwold_replica_sync {
namespace {
namespace json = fenwold::platform::json;

TEST(CanonicalJsonTest, FloatsHaveOneSpelling) {
  struct Case {
    double number;
    std::string_view text;
  };
  // The cases sit on both sides of each change of notation: 0.00001 stays decimal but 0.000001
  // becomes 1e-6, and 9999999999999998.0 is written out but 1e16 is not. JSON has no infinity or
  // NaN, so both give null.
  const Case cases[] = {
      {45, "45.0"},
      {0, "0.0"},
      {-0.0, "-0.0"},
      {1.5, "1.5"},
      {0.1, "0.1"},
      {-2.25, "-2.25"},
      {0.00001, "0.00001"},
      {0.000012, "0.000012"},
      {0.000001, "1e-6"},
      {0.0000015, "1.5e-6"},
      {1e15, "1000000000000000.0"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e16, "1e16"},
      {1.5e17, "1.5e17"},
      {123456.789, "123456.789"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {std::numeric_limits<double>::infinity(), "null"},
      {std::nan(""), "null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(canonical_json::canonical_json_value(json::Value(c.number)), c.text) << c.text;
  }
}

TEST(CanonicalJsonTest, KeysSortAtEveryDepthAndStringsEscapeOnlyWhatTheyMust) {
  // The control character must stay escaped, while DEL, é and the slash come out as plain bytes.
  // Capital A sorts before small a.
  const json::Value value = *json::parse(
      R"({"b":{"z":1,"a":[{"y":true,"x":null}]},"a":"é\u0001\u007f/\t\"\\","A":-3})");
  EXPECT_EQ(canonical_json::canonical_json_value(value),
            "{\"A\":-3,\"a\":\"é\\u0001\x7f/\\t\\\"\\\\\",\"b\":{\"a\":[{\"x\":null,\"y\":true}],"
            "\"z\":1}}");
  const json::Value sorted = canonical_json::canonicalize_value(value);
  EXPECT_EQ(sorted.if_object()->front().key, "A");
}

TEST(EventStateTest, KeysTagValuesAndContentHashes) {
  // The empty tag and the tag with no value must be stepped over without reading past their ends;
  // of two d tags the first wins.
  const event_state::Tags tags{{}, {"e"}, {"d", "farm:x"}, {"d", "second"}};
  EXPECT_EQ(event_state::tag_value(tags, "d"), "farm:x");
  EXPECT_EQ(event_state::tag_value(tags, "e"), std::nullopt);
  EXPECT_EQ(event_state::tag_value(tags, "p"), std::nullopt);
  EXPECT_EQ(event_state::event_state_key(0, "pk", ""), "0:pk:");
  EXPECT_EQ(event_state::event_state_key(30340, "pk", "d"), "30340:pk:d");
  // SHA-256 of the 13 bytes {}[["d","a"]].
  EXPECT_EQ(event_state::event_content_hash("{}", {{"d", "a"}}),
            "efa5c19cbb8451352b45f10858cd178c0b27ad0400ea19ae0ac0bc6cc473c424");
}

TEST(GeoCircleTest, ClosedRingOfRoundedPositions) {
  // The centre lies 0.0005 degrees short of the antimeridian, and 100 m east at latitude 45 is
  // about 0.00127 degrees, so the ring crosses it.
  const auto polygon = geojson_polygon_circle_wgs84(64, 45.0, 179.9995, 100.0);
  EXPECT_EQ(polygon.type, "Polygon");
  ASSERT_EQ(polygon.coordinates.size(), 1u);
  const auto& ring = polygon.coordinates.front();
  ASSERT_EQ(ring.size(), 65u);
  EXPECT_EQ(ring.front(), ring.back());
  // Due north 100 m: latitude grows by 100 / 6378137 radians.
  EXPECT_EQ(ring.front()[0], 179.9995);
  EXPECT_EQ(ring.front()[1], 45.000898);
  for (const auto& position : ring) {
    EXPECT_LE(position[0], 180.0);
    EXPECT_GE(position[0], -180.0);
    EXPECT_EQ(position[1], std::round(position[1] * 1e6) / 1e6);
  }
  // East of the antimeridian the longitude wraps to the negative side.
  EXPECT_LT(ring[16][0], 0.0);
  // One segment cannot enclose an area; the result has four positions, the fewest a closed ring
  // may have.
  EXPECT_EQ(geojson_polygon_circle_wgs84(1, 0, 0, 10).coordinates.front().size(), 4u);
}

}  // namespace
}  // namespace fenwold_replica_sync
