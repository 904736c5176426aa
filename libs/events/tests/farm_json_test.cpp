/*
 * Checks the JSON form of farms, plots, geographic records and references: the exact text written,
 * the accepted input forms and the wording of failures. Small builders supply records that several
 * tests share. Failures are checked in two ways: read_error reads text directly and includes line
 * and column, while buffered_reason decodes an already parsed value and gives the reason alone.
 */
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "fenwold_events/farm.hpp"
#include "fenwold_events/gcs_location.hpp"
#include "fenwold_events/plot.hpp"
#include "fenwold_events/resource_area.hpp"
#include "json_support.hpp"

namespace fenwold_events {
namespace {

using namespace testing_support;
using farm::FenwoldFarm;
using farm::FenwoldFarmLocation;
using farm::FenwoldFarmRef;
using plot::FenwoldPlot;
using plot::FenwoldPlotLocation;
using plot::FenwoldPlotRef;
using resource_area::FenwoldGcsLocation;
using resource_area::FenwoldGeoJsonPoint;
using resource_area::FenwoldGeoJsonPolygon;
using resource_area::FenwoldResourceAreaRef;

// The expected JSON strings below repeat this value literally, so a change here must be made there
// too.
constexpr std::string_view farm_d_tag = "Zm9vYmFyYmF6cXV4MTIzNA";

// A record with only its five required members set, the base for full_gcs and for the text in
// required_gcs_json.
FenwoldGcsLocation required_gcs() {
  FenwoldGcsLocation gcs;
  gcs.lat = 45.5;
  gcs.lng = -122.25;
  gcs.geohash = "c20";
  // Coordinates run longitude first, the reverse of the lat and lng members above.
  gcs.point = {"Point", {-122.25, 45.5}};
  gcs.polygon = {"Polygon", {}};
  return gcs;
}

// The exact text for required_gcs(): required keys first, then the fourteen optional ones as null,
// in a fixed order that the tests compare character by character.
constexpr std::string_view required_gcs_json =
    R"({"lat":45.5,"lng":-122.25,"geohash":"c20",)"
    R"("point":{"type":"Point","coordinates":[-122.25,45.5]},)"
    R"("polygon":{"type":"Polygon","coordinates":[]},)"
    R"("accuracy":null,"altitude":null,"tag_0":null,"label":null,"area":null,)"
    R"("elevation":null,"soil":null,"climate":null,"gc_id":null,"gc_name":null,)"
    R"("gc_admin1_id":null,"gc_admin1_name":null,"gc_country_id":null,)"
    R"("gc_country_name":null})";

// Sets the optional members too, so that a lost or swapped one shows up when the record is
// compared after a round trip.
FenwoldGcsLocation full_gcs() {
  FenwoldGcsLocation gcs = required_gcs();
  // One ring whose last position repeats the first.
  gcs.polygon.coordinates = {
      {{-122.5, 45.25}, {-122.0, 45.25}, {-122.0, 45.75}, {-122.5, 45.25}}};
  gcs.accuracy = 3.5;
  gcs.altitude = 120;
  // The outer spaces would reveal a reader or writer that trims strings.
  gcs.tag_0 = "  kept as is ";
  gcs.label = "north field";
  gcs.area = 0.75;
  // The largest unsigned 32-bit value, which would not survive a signed 32-bit step.
  gcs.elevation = 4294967295u;
  gcs.soil = "loam";
  gcs.climate = "temperate";
  gcs.gc_id = "5746545";
  gcs.gc_name = "Portland";
  gcs.gc_admin1_id = "5744337";
  gcs.gc_admin1_name = "Oregon";
  gcs.gc_country_id = "6252001";
  gcs.gc_country_name = "United States";
  return gcs;
}

FenwoldFarm named_farm() {
  FenwoldFarm farm;
  farm.d_tag = farm_d_tag;
  farm.name = "Fen Farm";
  return farm;
}

// Absent members appear as null instead of being dropped, and the keys follow the record's own
// order, not the alphabet: "d_tag" comes before "about".
TEST(FarmJson, AbsentOptionalFieldsAreWrittenAsNullInFieldOrder) {
  EXPECT_EQ(
      json::to_json_compact(named_farm()),
      R"({"d_tag":"Zm9vYmFyYmF6cXV4MTIzNA","name":"Fen Farm","about":null,)"
      R"("website":null,"picture":null,"banner":null,"location":null,"tags":null})");

  FenwoldFarmLocation location;
  location.city = "Portland";
  EXPECT_EQ(
      json::to_json_compact(location),
      R"({"primary":null,"city":"Portland","region":null,"country":null,"gcs":null})");

  EXPECT_EQ(json::to_json_compact(required_gcs()), required_gcs_json);
}

// The same farm as in the test above, but written from a value tree with sorted keys, so "about"
// now comes first.
TEST(FarmJson, ValueTreeComesOutInKeyOrder) {
  EXPECT_EQ(
      json::write_compact_sorted(json::to_value(named_farm())),
      R"({"about":null,"banner":null,"d_tag":"Zm9vYmFyYmF6cXV4MTIzNA",)"
      R"("location":null,"name":"Fen Farm","picture":null,"tags":null,"website":null})");
}

// The expected text embeds required_gcs_json, so the nested record must be written just as it is
// on its own.
TEST(FarmJson, PlotLocationAlwaysHoldsItsGeographicRecord) {
  FenwoldPlot plot;
  plot.d_tag = "AAAAAAAAAAAAAAAAAAAAAA";
  // The public key is no real key; the writer passes it through as a plain string.
  plot.farm = {"npub-key", std::string(farm_d_tag)};
  plot.name = "North";
  plot.location = FenwoldPlotLocation{std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, required_gcs()};
  EXPECT_EQ(
      json::to_json_compact(plot),
      std::string(
          R"({"d_tag":"AAAAAAAAAAAAAAAAAAAAAA",)"
          R"("farm":{"pubkey":"npub-key","d_tag":"Zm9vYmFyYmF6cXV4MTIzNA"},)"
          R"("name":"North","about":null,"location":{"primary":null,)"
          R"("city":null,"region":null,"country":null,"gcs":)") +
          std::string(required_gcs_json) + R"(},"tags":null})");
}

// JSON has no notation for infinity or NaN, so the writer puts null in their place. The tests
// compare text because a NaN never equals itself, which would make a record comparison fail.
TEST(FarmJson, NonFiniteFloatsAreWrittenAsNull) {
  FenwoldGeoJsonPoint point{"Point",
                            {std::numeric_limits<double>::infinity(), 1.5}};
  EXPECT_EQ(json::to_json_compact(point),
            R"({"type":"Point","coordinates":[null,1.5]})");
  FenwoldGcsLocation gcs = required_gcs();
  gcs.lat = std::nan("");
  gcs.area = -std::numeric_limits<double>::infinity();
  const std::string written = json::to_json_compact(gcs);
  // The first 11 characters are exactly {"lat":null, which places the null on the first key.
  EXPECT_EQ(written.substr(0, 11), R"({"lat":null)");
  // The area sits in the middle of the record, so it is searched for instead of being cut out by
  // offset.
  EXPECT_NE(written.find(R"("area":null)"), std::string::npos);
}

// Compares whole records after writing and reading, both with optional members filled and with
// them absent.
TEST(FarmJson, FullRecordsReadBackEqual) {
  FenwoldFarm farm = named_farm();
  farm.about = "Eggs and greens";
  farm.website = "https://fen.example/";
  // An empty string must come back as a present, empty value and not turn into an absent one.
  farm.picture = "";
  farm.banner = "https://fen.example/banner.png";
  farm.location = FenwoldFarmLocation{"12 Fen Road", "Portland", "Oregon", "US",
                                      full_gcs()};
  // The blank and the repeated tag show that lists are neither filtered nor deduplicated.
  farm.tags = std::vector<std::string>{"eggs", " ", "eggs"};
  EXPECT_EQ(round_trip(farm), farm);
  EXPECT_EQ(round_trip(required_gcs()), required_gcs());
  // Sorted keys and added whitespace must not change what is read.
  EXPECT_EQ(
      read_ok<FenwoldFarm>(json::write_pretty_sorted(json::to_value(farm))),
      farm);
}

// Pins the wording and position of direct read errors. Columns count from 1 and mark the end of
// the part that failed: the 13 characters of {"d_tag":"x"} put the missing name at column 13, the
// closing brace.
TEST(FarmJson, ReadingReportsTheFirstMissingRequiredField) {
  struct Case {
    std::string_view text;
    std::string message;
  };
  // In the second case both required keys are missing and d_tag is reported, as it comes first in
  // the record. The duplicate is caught at column 30, where the second "name" key ends, before its
  // value is read. An array may stand for a farm, but it must hold all eight elements, so ["x"]
  // fails on length rather than type.
  const Case cases[] = {
      {R"({"d_tag":"x"})", "missing field `name` at line 1 column 13"},
      {R"({"about":"x"})", "missing field `d_tag` at line 1 column 13"},
      {R"({"d_tag":"x","name":"y","name":"z"})",
       "duplicate field `name` at line 1 column 30"},
      {R"({"d_tag":"x","name":"y","tags":"eggs"})",
       "invalid type: string \"eggs\", expected a sequence at line 1 column "
       "37"},
      {R"(["x"])",
       "invalid length 1, expected struct FenwoldFarm with 8 elements at line "
       "1 column 5"},
      {"7",
       "invalid type: integer `7`, expected struct FenwoldFarm at line 1 "
       "column 1"},
      {R"({"d_tag":"x","name":"y","location":[]})",
       "invalid length 0, expected struct FenwoldFarmLocation with 5 elements "
       "at line 1 column 37"},
      {R"({"d_tag":"x","name":"y","location":{"gcs":true}})",
       "invalid type: boolean `true`, expected struct FenwoldGcsLocation at "
       "line 1 column 46"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_error<FenwoldFarm>(c.text), c.message) << c.text;
  }
  // Unknown keys such as "crops" are skipped, and the order of the known ones does not matter.
  const FenwoldFarm read = read_ok<FenwoldFarm>(
      R"({"name":"Fen Farm","crops":["kale"],"d_tag":"Zm9vYmFyYmF6cXV4MTIzNA"})");
  EXPECT_EQ(read, named_farm());
}

// The optional keys may be left out altogether, and they then read as absent, just like an
// explicit null.
TEST(FarmJson, GeographicRecordNeedsItsFiveRequiredKeys) {
  const std::string without_optionals =
      R"({"lat":45,"lng":-122.25,"geohash":"c20","point":{"type":"Point",)"
      R"("coordinates":[-122.25,45.5]},"polygon":{"type":"Polygon","coordinates":[]}})";
  const FenwoldGcsLocation read =
      read_ok<FenwoldGcsLocation>(without_optionals);
  // The text has the integer 45, which a floating point member accepts.
  EXPECT_EQ(read.lat, 45.0);
  EXPECT_FALSE(read.accuracy.has_value());
  EXPECT_FALSE(read.elevation.has_value());
  EXPECT_FALSE(read.gc_country_name.has_value());

  EXPECT_EQ(
      read_error<FenwoldGcsLocation>(
          R"({"lat":1.5,"lng":2.5,"geohash":"s","point":{"type":"Point","coordinates":[1,2]}})"),
      "missing field `polygon` at line 1 column 80");
  // The array form has no names to tell which elements are missing, so optional members count too:
  // 5 required and 14 optional make 19. The three values given are valid, and the failure comes at
  // the fourth.
  EXPECT_EQ(
      buffered_reason<FenwoldGcsLocation>(R"([1,2,"s"])"),
      "invalid length 3, expected struct FenwoldGcsLocation with 19 elements");
}

// The prefix ends just before the value, so each case appends a number and the closing brace. An
// integer outside the range, 4294967296 or -1, is an invalid value, whereas 1.5 is an invalid
// type.
TEST(FarmJson, ElevationTakesOnlyUnsigned32BitIntegers) {
  const std::string prefix =
      R"({"lat":1.5,"lng":2.5,"geohash":"s","point":{"type":"Point","coordinates":[1,2]},)"
      R"("polygon":{"type":"Polygon","coordinates":[]},"elevation":)";
  EXPECT_EQ(read_ok<FenwoldGcsLocation>(prefix + "4294967295}").elevation,
            4294967295u);
  EXPECT_EQ(buffered_reason<FenwoldGcsLocation>(prefix + "4294967296}"),
            "invalid value: integer `4294967296`, expected u32");
  EXPECT_EQ(buffered_reason<FenwoldGcsLocation>(prefix + "-1}"),
            "invalid value: integer `-1`, expected u32");
  EXPECT_EQ(buffered_reason<FenwoldGcsLocation>(prefix + "1.5}"),
            "invalid type: floating point `1.5`, expected u32");
}

// Covers the position reader through the point record that contains it.
TEST(FarmJson, PositionsHoldExactlyTwoNumbers) {
  EXPECT_EQ(
      read_ok<FenwoldGeoJsonPoint>(R"({"type":"x","coordinates":[1,-2.5]})"),
      (FenwoldGeoJsonPoint{"x", {1.0, -2.5}}));
  // The point itself may also be an array, its type first and its coordinates second.
  EXPECT_EQ(read_ok<FenwoldGeoJsonPoint>(R"(["Point",[3,4]])"),
            (FenwoldGeoJsonPoint{"Point", {3.0, 4.0}}));
  struct Case {
    std::string_view text;
    std::string reason;
  };
  // One number and three numbers give different wording, because a short array is noticed while
  // filling the pair and a long one only after the pair is complete.
  const Case cases[] = {
      {R"({"type":"Point","coordinates":[1,2,3]})",
       "invalid length 3, expected 2 elements in sequence"},
      {R"({"type":"Point","coordinates":[1]})",
       "invalid length 1, expected an array of length 2"},
      {R"({"type":"Point","coordinates":{}})",
       "invalid type: map, expected an array of length 2"},
      {R"({"type":"Point","coordinates":[1,"2"]})",
       "invalid type: string \"2\", expected f64"},
      {R"({"type":"Point"})", "missing field `coordinates`"},
      {R"({"coordinates":[1,2]})", "missing field `type`"},
      {R"("Point")",
       "invalid type: string \"Point\", expected struct FenwoldGeoJsonPoint"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(buffered_reason<FenwoldGeoJsonPoint>(c.text), c.reason) << c.text;
  }
  // Read directly from text, the same three numbers fail differently: two are taken, and the
  // unexpected 3 at column 36 is reported as trailing characters. This is why the table above uses
  // the buffered path.
  EXPECT_EQ(read_error<FenwoldGeoJsonPoint>(
                R"({"type":"Point","coordinates":[1,2,3]})"),
            "trailing characters at line 1 column 36");
}

// Coordinates are a list of rings, each a list of positions. Only the nesting and the pairs are
// checked.
TEST(FarmJson, PolygonsAreThreeLevelsOfArraysWithoutShapeChecks) {
  EXPECT_EQ(
      read_ok<FenwoldGeoJsonPolygon>(R"({"type":"Polygon","coordinates":[]})"),
      (FenwoldGeoJsonPolygon{"Polygon", {}}));
  // The first ring has two positions and is not closed, and the second is empty; both are
  // accepted, as is a type other than "Polygon".
  const FenwoldGeoJsonPolygon open_ring{"Ring", {{{0.0, 0.0}, {1.0, 1.5}}, {}}};
  EXPECT_EQ(read_ok<FenwoldGeoJsonPolygon>(
                R"({"type":"Ring","coordinates":[[[0,0],[1,1.5]],[]]})"),
            open_ring);
  // Whole numbers are written with a decimal part, so the 0 read above comes out as 0.0.
  EXPECT_EQ(json::to_json_compact(open_ring),
            R"({"type":"Ring","coordinates":[[[0.0,0.0],[1.0,1.5]],[]]})");
  // With one level of nesting too few, the inner 0 lands where a position is expected, which
  // explains the wording about an array of length 2.
  EXPECT_EQ(buffered_reason<FenwoldGeoJsonPolygon>(
                R"({"type":"Polygon","coordinates":[[0,0]]})"),
            "invalid type: integer `0`, expected an array of length 2");
  // Here the 1 stands where a ring should be, so the message asks for a sequence instead.
  EXPECT_EQ(buffered_reason<FenwoldGeoJsonPolygon>(
                R"({"type":"Polygon","coordinates":[1]})"),
            "invalid type: integer `1`, expected a sequence");
  EXPECT_EQ(buffered_reason<FenwoldGeoJsonPolygon>(
                R"({"type":"Polygon","coordinates":null})"),
            "invalid type: null, expected a sequence");
  EXPECT_EQ(buffered_reason<FenwoldGeoJsonPolygon>("1"),
            "invalid type: integer `1`, expected struct FenwoldGeoJsonPolygon");
}

// Runs the same checks for a reference type made of a public key and a d_tag. The name must be
// spelled as in the error texts, because the expected messages are built from it.
template <class Ref>
void expect_reference_forms(std::string_view name) {
  // The extra "note" key is skipped in the object form. The array form has no such tolerance, as
  // the three-element case below shows.
  EXPECT_EQ(read_ok<Ref>(R"({"pubkey":"pk","d_tag":"d","note":1})"),
            (Ref{"pk", "d"}));
  EXPECT_EQ(read_ok<Ref>(R"(["pk","d"])"), (Ref{"pk", "d"}));
  EXPECT_EQ(json::to_json_compact(Ref{"pk", "d"}),
            R"({"pubkey":"pk","d_tag":"d"})");
  EXPECT_EQ(buffered_reason<Ref>(R"({"pubkey":"pk"})"),
            "missing field `d_tag`");
  EXPECT_EQ(buffered_reason<Ref>(R"(["pk","d","x"])"),
            "invalid length 3, expected 2 elements in sequence");
  // Too few elements name the struct, whereas too many give only the count.
  EXPECT_EQ(buffered_reason<Ref>(R"(["pk"])"),
            "invalid length 1, expected struct " + std::string(name) +
                " with 2 elements");
  EXPECT_EQ(buffered_reason<Ref>("null"),
            "invalid type: null, expected struct " + std::string(name));
}

// The three types share one JSON shape and differ only in the name used in errors.
TEST(FarmJson, ReferencesReadAsObjectsOrPairs) {
  expect_reference_forms<FenwoldFarmRef>("FenwoldFarmRef");
  expect_reference_forms<FenwoldPlotRef>("FenwoldPlotRef");
  expect_reference_forms<FenwoldResourceAreaRef>("FenwoldResourceAreaRef");
}

}  // namespace
}  // namespace fenwold_events
