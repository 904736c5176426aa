/*
 * Checks the TOML form of farms: the exact text written, the different layouts that read as the
 * same record, and the wording of failures. One located farm and its expected text serve both
 * directions. Unlike the JSON form, absent members are left out, and tables restrict the order in
 * which keys can be written.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold_events/farm.hpp"
#include "fenwold_events/gcs_location.hpp"
#include "toml_support.hpp"

namespace fenwold_events {
namespace {

using namespace testing_support;
using farm::FenwoldFarm;
using farm::FenwoldFarmLocation;
using resource_area::FenwoldGcsLocation;

FenwoldFarm named_farm() {
  FenwoldFarm farm;
  farm.d_tag = "Zm9vYmFyYmF6cXV4MTIzNA";
  farm.name = "Fen Farm";
  return farm;
}

// A farm with nested tables. Region, country and most optional geographic members stay unset, so
// the expected text can show that they leave no trace.
FenwoldFarm located_farm() {
  FenwoldFarm farm = named_farm();
  farm.about = "Eggs";
  farm.tags = std::vector<std::string>{"eggs", "kale"};
  FenwoldGcsLocation gcs;
  gcs.lat = 45.5;
  gcs.lng = -122.25;
  gcs.geohash = "c20";
  gcs.point = {"Point", {-122.25, 45.5}};
  // The ring has three positions and returns to its start.
  gcs.polygon = {"Polygon",
                 {{{-122.5, 45.25}, {-122.0, 45.25}, {-122.5, 45.25}}}};
  gcs.elevation = 30;
  gcs.gc_name = "Portland";
  farm.location = FenwoldFarmLocation{"12 Fen Road", "Portland", std::nullopt,
                                      std::nullopt, gcs};
  return farm;
}

// The order matters. The tags come before [location] because a key that follows a table header
// belongs to that table. For the same reason elevation and gc_name come before the point and
// polygon tables.
constexpr std::string_view located_farm_toml =
    "d_tag = \"Zm9vYmFyYmF6cXV4MTIzNA\"\n"
    "name = \"Fen Farm\"\n"
    "about = \"Eggs\"\n"
    "tags = [\"eggs\", \"kale\"]\n"
    "\n"
    "[location]\n"
    "primary = \"12 Fen Road\"\n"
    "city = \"Portland\"\n"
    "\n"
    "[location.gcs]\n"
    "lat = 45.5\n"
    "lng = -122.25\n"
    "geohash = \"c20\"\n"
    "elevation = 30\n"
    "gc_name = \"Portland\"\n"
    "\n"
    "[location.gcs.point]\n"
    "type = \"Point\"\n"
    "coordinates = [-122.25, 45.5]\n"
    "\n"
    "[location.gcs.polygon]\n"
    "type = \"Polygon\"\n"
    "coordinates = [[[-122.5, 45.25], [-122.0, 45.25], [-122.5, 45.25]]]\n";

// TOML has no null, so an absent member can only be expressed by omitting its key. Reading the
// text back must restore it as absent.
TEST(FarmToml, AbsentFieldsAreLeftOut) {
  EXPECT_EQ(toml_text(named_farm()),
            "d_tag = \"Zm9vYmFyYmF6cXV4MTIzNA\"\nname = \"Fen Farm\"\n");
  EXPECT_EQ(toml_read_ok<FenwoldFarm>(toml_text(named_farm())), named_farm());
}

// Writing and reading are compared against the same fixed text, so a mistake made in both
// directions cannot cancel out.
TEST(FarmToml, LocatedFarmWritesPlainValuesBeforeSubTablesAndReadsBack) {
  EXPECT_EQ(toml_text(located_farm()), located_farm_toml);
  EXPECT_EQ(toml_read_ok<FenwoldFarm>(located_farm_toml), located_farm());
}

// The same farm in another layout: keys in a different order, the point as an array, the polygon
// through dotted keys, and one longitude as the integer -122. The unknown inline table is skipped.
// The result must equal located_farm() in full.
TEST(FarmToml, OtherTomlFormsReadTheSame) {
  const FenwoldFarm farm = toml_read_ok<FenwoldFarm>(
      "name = \"Fen Farm\"\n"
      "d_tag = \"Zm9vYmFyYmF6cXV4MTIzNA\"\n"
      "tags = [\"eggs\", \"kale\"]\n"
      "about = \"Eggs\"\n"
      "unknown = { deep = [1] }\n"
      "[location]\n"
      "city = \"Portland\"\n"
      "primary = \"12 Fen Road\"\n"
      "[location.gcs]\n"
      "point = [\"Point\", [-122.25, 45.5]]\n"
      "gc_name = \"Portland\"\n"
      "elevation = 30\n"
      "polygon.coordinates = [[[-122.5, 45.25], [-122, 45.25], [-122.5, "
      "45.25]]]\n"
      "polygon.type = \"Polygon\"\n"
      "lng = -122.25\n"
      "geohash = \"c20\"\n"
      "lat = 45.5\n");
  EXPECT_EQ(farm, located_farm());
}

// TOML keeps integers and floats apart, so reading 45 into a floating point member needs a
// conversion, also inside the coordinates.
TEST(FarmToml, IntegersReadAsFloats) {
  const FenwoldGcsLocation gcs = toml_read_ok<FenwoldGcsLocation>(
      "lat = 45\nlng = -122\ngeohash = \"c2\"\naltitude = 12\n"
      "point = { type = \"Point\", coordinates = [-122, 45] }\n"
      "polygon = { type = \"Polygon\", coordinates = [] }\n");
  EXPECT_EQ(gcs.lat, 45.0);
  EXPECT_EQ(gcs.altitude, 12.0);
  EXPECT_EQ(gcs.point.coordinates,
            (resource_area::FenwoldGeoJsonPosition{-122.0, 45.0}));
}

// The reasons match the wording used for JSON, without a place in the text.
TEST(FarmToml, ReadFailures) {
  struct Case {
    std::string_view text;
    std::string reason;
  };
  // A header such as [location.gcs] creates the location table implicitly, so these cases fail on
  // the geographic record and not on a missing location. In the last case the bad latitude is
  // reported although the other required keys are missing too, because it is met first.
  const Case cases[] = {
      {"d_tag = \"x\"\n", "missing field `name`"},
      {"about = \"x\"\n", "missing field `d_tag`"},
      {"d_tag = \"x\"\nname = 5\n",
       "invalid type: integer `5`, expected a string"},
      {"d_tag = \"x\"\nname = \"y\"\n[location.gcs]\nlat = 1.5\nlng = "
       "2.5\ngeohash = \"s\"\n"
       "point = { type = \"Point\", coordinates = [1, 2] }\n",
       "missing field `polygon`"},
      {"d_tag = \"x\"\nname = \"y\"\n[location.gcs]\nlat = 1.5\nlng = "
       "2.5\ngeohash = \"s\"\n"
       "polygon = { type = \"Polygon\", coordinates = [] }\n"
       "point = { type = \"Point\", coordinates = [1, 2, 3] }\n",
       "invalid length 3, expected 2 elements in sequence"},
      {"d_tag = \"x\"\nname = \"y\"\nlocation = [\"p\"]\n",
       "invalid length 1, expected struct FenwoldFarmLocation with 5 elements"},
      {"d_tag = \"x\"\nname = \"y\"\nlocation = \"Portland\"\n",
       "invalid type: string \"Portland\", expected struct "
       "FenwoldFarmLocation"},
      {"d_tag = \"x\"\nname = \"y\"\n[location.gcs]\nlat = \"north\"\n",
       "invalid type: string \"north\", expected f64"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toml_reason<FenwoldFarm>(c.text), c.reason) << c.text;
  }
  // The full message adds the place and an excerpt. The five carets underline "about", the only
  // key present, as a missing key has no text of its own to point at.
  EXPECT_EQ(toml::from_toml<FenwoldFarm>("about = \"x\"\n").error().message(),
            "TOML parse error at line 1, column 1\n"
            "  |\n"
            "1 | about = \"x\"\n"
            "  | ^^^^^\n"
            "missing field `d_tag`\n");
}

// The head ends after "elevation = ", so each case only appends a value. 4294967295 is the largest
// that fits, and one more is out of range.
TEST(FarmToml, ElevationIsAnUnsigned32BitInteger) {
  const std::string head =
      "lat = 1.5\nlng = 2.5\ngeohash = \"s\"\n"
      "point = { type = \"Point\", coordinates = [1, 2] }\n"
      "polygon = { type = \"Polygon\", coordinates = [] }\nelevation = ";
  EXPECT_EQ(toml_read_ok<FenwoldGcsLocation>(head + "4294967295").elevation,
            4294967295u);
  EXPECT_EQ(toml_reason<FenwoldGcsLocation>(head + "4294967296"),
            "invalid value: integer `4294967296`, expected u32");
  // The conversion works one way only: an integer reads as a float, but 12.0 is refused as an
  // integer even though it is whole.
  EXPECT_EQ(toml_reason<FenwoldGcsLocation>(head + "12.0"),
            "invalid type: floating point `12.0`, expected u32");
}

}  // namespace
}  // namespace fenwold_events
