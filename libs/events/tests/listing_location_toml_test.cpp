/*
 * Checks how listing locations and profiles read from and write to TOML, where unset fields are
 * left out because the format has no null. Two local structs act as parent tables, one with an
 * optional location and one that requires it, and their RecordSchema specialisations list the
 * fields for reading and writing. The test namespace is closed and reopened around these
 * specialisations, because they must be declared in the namespace of the primary template and
 * before the first use that needs them.
 */
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include <gtest/gtest.h>

#include "fenwold_events/listing_location.hpp"
#include "fenwold_events/profile.hpp"
#include "toml_support.hpp"

namespace fenwold_events::listing {
namespace {

// A parent table holding listing defaults the way the farm configuration
// file does.
struct TestListingDefaults {
  std::optional<std::string> unit;
  std::optional<FenwoldListingLocation> location;
  friend bool operator==(const TestListingDefaults&,
                         const TestListingDefaults&) = default;
};

// Holds the location without an optional, so tests can compare it directly and see its read errors
// without the wrapper in between.
struct TestRequiredLocation {
  FenwoldListingLocation location;
  friend bool operator==(const TestRequiredLocation&,
                         const TestRequiredLocation&) = default;
};

}  // namespace
}  // namespace fenwold_events::listing

namespace fenwold::platform::json {

// The struct lives in an unnamed namespace but can still be named here, since its members are
// visible through the enclosing namespace within the same source file.
template <>
struct RecordSchema<fenwold_events::listing::TestListingDefaults> {
  using Defaults = fenwold_events::listing::TestListingDefaults;
  static constexpr std::string_view name = "TestListingDefaults";
  // unit stands before location, matching the expected output. In TOML a plain key that came after
  // the [location] header would belong to that table and not to the parent.
  static constexpr FieldList fields{field("unit", &Defaults::unit),
                                    field("location", &Defaults::location)};
};

template <>
struct RecordSchema<fenwold_events::listing::TestRequiredLocation> {
  using Parent = fenwold_events::listing::TestRequiredLocation;
  static constexpr std::string_view name = "TestRequiredLocation";
  static constexpr FieldList fields{field("location", &Parent::location)};
};

}  // namespace fenwold::platform::json

namespace fenwold_events::listing {
namespace {

using namespace testing_support;

// The six empty braces stand for the optional fields from city to geohash, so a test can set just
// the one it needs.
FenwoldListingLocation primary_only(std::string primary) {
  return {std::move(primary), {}, {}, {}, {}, {}, {}};
}

// TOML keeps integers and floats apart, so lng = 9 is converted on reading and comes back as 9.0.
// The unknown key extra is skipped by the reader and thus gone from the output, and the unset
// fields produce no lines.
TEST(ListingLocationToml, PrimaryAndIntegerLongitudeRoundTrip) {
  const auto defaults = toml_read_ok<TestListingDefaults>(
      "[location]\nprimary = \"Market square\"\nlng = 9\nextra = "
      "\"dropped\"\n");
  FenwoldListingLocation expected = primary_only("Market square");
  expected.lng = 9.0;
  EXPECT_EQ(defaults.location, expected);
  EXPECT_EQ(toml_text(defaults),
            "[location]\nprimary = \"Market square\"\nlng = 9.0\n");
}

TEST(ListingLocationToml, FullLocationWritesEveryKeyInOrder) {
  const TestListingDefaults defaults{
      "kg", FenwoldListingLocation{"Market", "Portland", "Oregon", "US", 45.52,
                                   -122.68, "c20fb"}};
  const std::string text = toml_text(defaults);
  EXPECT_EQ(
      text,
      "unit = \"kg\"\n\n[location]\nprimary = \"Market\"\ncity = \"Portland\"\n"
      "region = \"Oregon\"\ncountry = \"US\"\nlat = 45.52\nlng = -122.68\n"
      "geohash = \"c20fb\"\n");
  EXPECT_EQ(toml_read_ok<TestListingDefaults>(text), defaults);
  // Without a [location] table the optional stays empty; the missing primary is an error only once
  // the table exists.
  EXPECT_EQ(toml_read_ok<TestListingDefaults>("unit = \"kg\"\n"),
            (TestListingDefaults{"kg", std::nullopt}));
}

// Reads one location from an inline table and from arrays, with lat given as the integer 1. The
// array goes by position and needs all seven values, but surplus ones are ignored here, unlike the
// eleven-value JSON array in the profile tests, which fails.
TEST(ListingLocationToml, InlineTableAndArrayForms) {
  const FenwoldListingLocation full{"p", "c", "r", "US", 1.0, 2.5, "u4"};
  EXPECT_EQ(toml_read_ok<TestRequiredLocation>(
                "location = { primary = \"p\", city = \"c\", region = \"r\", "
                "country = \"US\","
                " lat = 1, lng = 2.5, geohash = \"u4\" }")
                .location,
            full);
  EXPECT_EQ(toml_read_ok<TestRequiredLocation>(
                "location = [\"p\", \"c\", \"r\", \"US\", 1, 2.5, \"u4\"]")
                .location,
            full);
  EXPECT_EQ(
      toml_read_ok<TestRequiredLocation>("location = [\"p\", \"c\", \"r\", "
                                         "\"US\", 1, 2.5, \"u4\", \"more\", 7]")
          .location,
      full);
}

TEST(ListingLocationToml, ReadFailures) {
  struct Case {
    std::string_view text;
    std::string reason;
  };
  // Six array values fail even though the missing geohash is optional, as a position cannot be
  // skipped. An unquoted date is a separate TOML type and is reported as a map, so it does not
  // pass for a string.
  const Case cases[] = {
      {"[location]\ncity = \"x\"\n", "missing field `primary`"},
      {"location = [\"p\", \"c\", \"r\", \"US\", 1, 2.5]",
       "invalid length 6, expected struct FenwoldListingLocation with 7 "
       "elements"},
      {"location = \"Market\"",
       "invalid type: string \"Market\", expected struct "
       "FenwoldListingLocation"},
      {"location = 5",
       "invalid type: integer `5`, expected struct FenwoldListingLocation"},
      {"[location]\nprimary = \"p\"\nlat = \"45\"\n",
       "invalid type: string \"45\", expected f64"},
      {"[location]\nprimary = \"p\"\ngeohash = 7\n",
       "invalid type: integer `7`, expected a string"},
      {"[location]\nprimary = 1979-05-27\n",
       "invalid type: map, expected a string"},
  };
  // Both parents must give the same reason: making location optional may not turn a malformed one
  // into an empty one.
  for (const Case& c : cases) {
    EXPECT_EQ(toml_reason<TestRequiredLocation>(c.text), c.reason) << c.text;
    EXPECT_EQ(toml_reason<TestListingDefaults>(c.text), c.reason) << c.text;
  }
}

// A profile writes only the fields that are set, in contrast to its JSON form with nine nulls. bot
// is text, so "no" is kept as it is and the boolean true is refused.
TEST(ProfileToml, NameOnlyProfileWritesOneKey) {
  profile::FenwoldProfile profile;
  profile.name = "Ann";
  EXPECT_EQ(toml_text(profile), "name = \"Ann\"\n");
  profile.website = "https://fen.example/";
  profile.bot = "no";
  EXPECT_EQ(
      toml_text(profile),
      "name = \"Ann\"\nwebsite = \"https://fen.example/\"\nbot = \"no\"\n");
  EXPECT_EQ(toml_read_ok<profile::FenwoldProfile>(toml_text(profile)), profile);
  EXPECT_EQ(toml_reason<profile::FenwoldProfile>("display_name = \"Ann\"\n"),
            "missing field `name`");
  EXPECT_EQ(
      toml_reason<profile::FenwoldProfile>("name = \"Ann\"\nbot = true\n"),
      "invalid type: boolean `true`, expected a string");
}

}  // namespace
}  // namespace fenwold_events::listing
