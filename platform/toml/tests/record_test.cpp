/*
 * Checks that from_toml turns a TOML text into typed records, driven by the RecordSchema given for
 * each test struct. The structs come first, then their schemas in the json namespace, then tests
 * that read texts and compare either the record or the failure. Reading takes two steps, syntax
 * and then decoding into fields, and a failure of either comes back as an error with a reason and
 * a full report. The two read_failure helpers turn such an error into text to compare.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/toml/toml.hpp"
#include "printers.hpp"

namespace fenwold::platform::toml {
namespace {

// A plain member is required and an optional one may be absent, so a place without primary is
// refused. The coordinates are doubles, which also lets the tests give them as integers.
struct TestPlace {
  std::string primary;
  std::optional<std::string> city;
  std::optional<double> lat;
  std::optional<double> lng;
  friend bool operator==(const TestPlace&, const TestPlace&) = default;
};

struct TestBinding {
  std::string capability;
  std::string target;
  std::optional<std::string> note;
  friend bool operator==(const TestBinding&, const TestBinding&) = default;
};

// An optional list tells an absent key from an empty list: urls = [] gives an empty vector, no
// urls at all gives nullopt.
struct TestRelay {
  std::optional<std::vector<std::string>> urls;
  std::optional<bool> enabled;
  friend bool operator==(const TestRelay&, const TestRelay&) = default;
};

struct TestConfig {
  std::optional<TestRelay> relay;
  std::optional<std::vector<TestBinding>> binding;
  std::optional<TestPlace> place;
  friend bool operator==(const TestConfig&, const TestConfig&) = default;
};

// The unsigned 32-bit member gives the tests a range narrower than TOML's integers.
struct TestStrict {
  std::uint32_t version = 0;
  friend bool operator==(const TestStrict&, const TestStrict&) = default;
};

// Has no equality, as it is used just for a read that must fail.
struct TestStamp {
  std::string at;
};

}  // namespace
}  // namespace fenwold::platform::toml

namespace fenwold::platform::json {

using toml::TestBinding;
using toml::TestConfig;
using toml::TestPlace;
using toml::TestRelay;
using toml::TestStamp;
using toml::TestStrict;

// A specialisation has to be declared before from_toml is first used with the type, and in the
// namespace of the template, hence the using declarations above. The order of the fields matters:
// the array form of a record assigns values by it.
template <>
struct RecordSchema<TestPlace> {
  static constexpr std::string_view name = "TestPlace";
  // Lets the array form be longer than the four fields; surplus values are dropped instead of
  // refused.
  static constexpr bool toml_ignores_extra_values = true;
  static constexpr FieldList fields{
      field("primary", &TestPlace::primary), field("city", &TestPlace::city),
      field("lat", &TestPlace::lat), field("lng", &TestPlace::lng)};
};

template <>
struct RecordSchema<TestBinding> {
  static constexpr std::string_view name = "TestBinding";
  static constexpr FieldList fields{field("capability", &TestBinding::capability),
                                    field("target", &TestBinding::target),
                                    field("note", &TestBinding::note)};
};

template <>
struct RecordSchema<TestRelay> {
  static constexpr std::string_view name = "TestRelay";
  static constexpr FieldList fields{field("urls", &TestRelay::urls),
                                    field("enabled", &TestRelay::enabled)};
};

template <>
struct RecordSchema<TestConfig> {
  static constexpr std::string_view name = "TestConfig";
  static constexpr FieldList fields{field("relay", &TestConfig::relay),
                                    field("binding", &TestConfig::binding),
                                    field("place", &TestConfig::place)};
};

template <>
struct RecordSchema<TestStrict> {
  static constexpr std::string_view name = "TestStrict";
  // Makes an unknown key an error, where the other schemas here let it pass.
  static constexpr bool closed = true;
  static constexpr FieldList fields{field("version", &TestStrict::version)};
};

template <>
struct RecordSchema<TestStamp> {
  static constexpr std::string_view name = "TestStamp";
  static constexpr FieldList fields{field("at", &TestStamp::at)};
};

}  // namespace fenwold::platform::json

namespace fenwold::platform::toml {
namespace {

// Gives the whole report. A text that reads well yields a fixed sentence instead, so a missing
// failure shows up as a plain mismatch and error() is not called on a good result.
template <class T>
std::string read_failure(std::string_view text) {
  const auto result = from_toml<T>(text);
  if (result) {
    return "read without error";
  }
  return result.error().message();
}

// Like read_failure, but without headline and excerpt, for tests where the wording matters and not
// the place.
template <class T>
std::string read_failure_reason(std::string_view text) {
  const auto result = from_toml<T>(text);
  if (result) {
    return "read without error";
  }
  return result.error().reason();
}

// The absent city and the absent first note are part of the expectation, so a reader that filled
// them with empty strings would fail.
const TestConfig full_config{
    TestRelay{std::vector<std::string>{"wss://a", "wss://b"}, true},
    std::vector<TestBinding>{{"signer", "local", std::nullopt},
                             {"write", "remote", "second"}},
    TestPlace{"Market square", std::nullopt, 45.0, -1.5}};

// The three texts use headers, inline tables and dotted keys. The last also shuffles the keys
// inside the bindings, which shows that fields are matched by name. Latitude is written as 45 in
// two texts and 45.0 in the other, and must read the same.
TEST(TomlRecordTest, SectionsInEveryTomlFormReadTheSame) {
  const std::string texts[] = {
      R"(# headers and arrays of tables
[relay]
urls = ["wss://a", "wss://b"]
enabled = true

[[binding]]
capability = "signer"
target = "local"

[[binding]]
capability = "write"
target = "remote"
note = "second"

[place]
primary = "Market square"
lat = 45
lng = -1.5
)",
      R"(relay = { urls = ["wss://a", "wss://b"], enabled = true }
binding = [{ capability = "signer", target = "local" },
           { capability = "write", target = "remote", note = "second" }]
place = { primary = "Market square", lat = 45.0, lng = -1.5 }
)",
      R"(place.primary = "Market square"
place.lat = 45
place.lng = -1.5
relay.enabled = true
relay.urls = ["wss://a", "wss://b"]
binding = [{ target = "local", capability = "signer" },
           { note = "second", target = "remote", capability = "write" }]
)",
  };
  for (const std::string& text : texts) {
    const auto config = from_toml<TestConfig>(text);
    ASSERT_TRUE(config.has_value()) << text << "\n" << config.error().message();
    EXPECT_EQ(*config, full_config) << text;
  }
}

// Something unknown stands at the root, in a section, in an array element and as a table of its
// own. Their values are of varied kinds, a nested table and a date among them, so skipping must
// not depend on the kind.
TEST(TomlRecordTest, UnknownKeysAndTablesAreSkippedAtEveryLevel) {
  const auto config = from_toml<TestConfig>(R"(other = 1
[relay]
urls = []
extra = { deep = [1, 2] }
[[binding]]
capability = "c"
target = "t"
when = 1979-05-27
[unrelated.table]
x = "y"
)");
  ASSERT_TRUE(config.has_value()) << config.error().message();
  EXPECT_EQ(*config, (TestConfig{TestRelay{std::vector<std::string>{}, std::nullopt},
                                 std::vector<TestBinding>{{"c", "t", std::nullopt}},
                                 std::nullopt}));
}

// A bare [relay] header is present though empty: it gives a TestRelay with both members absent,
// not an absent relay.
TEST(TomlRecordTest, AbsentKeysAreAbsent) {
  const auto empty = from_toml<TestConfig>("");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(*empty, TestConfig{});
  const auto bare = from_toml<TestConfig>("[relay]\n");
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(*bare, (TestConfig{TestRelay{}, std::nullopt, std::nullopt}));
}

// Hexadecimal is an integer form too, so 0x10 becomes 16.0. A string of digits is not converted.
TEST(TomlRecordTest, IntegersAreTakenWhereAFloatIsExpected) {
  const auto place = from_toml<TestPlace>("primary = \"x\"\nlat = -12\nlng = 0x10");
  ASSERT_TRUE(place.has_value()) << place.error().message();
  EXPECT_EQ(place->lat, -12.0);
  EXPECT_EQ(place->lng, 16.0);
  EXPECT_EQ(read_failure_reason<TestPlace>("primary = \"x\"\nlat = \"12\""),
            "invalid type: string \"12\", expected f64");
}

TEST(TomlRecordTest, FailuresNameTheOffendingValueOrTable) {
  struct Row {
    std::string text;
    std::string message;
  };
  const Row rows[] = {
      {"[pemb]\n[relay]\nenabled = \"yes\"\n",
       "TOML parse error at line 3, column 11\n"
       "  |\n"
       "3 | enabled = \"yes\"\n"
       "  |           ^^^^^\n"
       "invalid type: string \"yes\", expected a boolean\n"},
      {"[[binding]]\ncapability = \"c\"\n",
       "TOML parse error at line 1, column 1\n"
       "  |\n"
       "1 | [[binding]]\n"
       "  | ^^^^^^^^^^^\n"
       "missing field `target`\n"},
      {"binding = [{ capability = \"c\", target = \"t\" }, { target = \"t\" }]\n",
       "TOML parse error at line 1, column 48\n"
       "  |\n"
       "1 | binding = [{ capability = \"c\", target = \"t\" }, { target = \"t\" }]\n"
       "  |                                                ^^^^^^^^^^^^^^^^\n"
       "missing field `capability`\n"},
      {"relay = 5",
       "TOML parse error at line 1, column 9\n"
       "  |\n"
       "1 | relay = 5\n"
       "  |         ^\n"
       "invalid type: integer `5`, expected struct TestRelay\n"},
      {"[place]\ncity = \"c\"",
       "TOML parse error at line 1, column 1\n"
       "  |\n"
       "1 | [place]\n"
       "  | ^^^^^^^\n"
       "missing field `primary`\n"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(read_failure<TestConfig>(row.text), row.message) << row.text;
  }
}

TEST(TomlRecordTest, TypeErrorsOfSections) {
  struct Row {
    std::string text;
    std::string reason;
  };
  // [binding] with single brackets makes a table where an array of tables is wanted, hence the map
  // in the first reason. The date in the last row is called a map because the reader turns dates
  // into objects.
  const Row rows[] = {
      {"[binding]\ncapability = \"c\"", "invalid type: map, expected a sequence"},
      {"relay.urls = \"wss://a\"", "invalid type: string \"wss://a\", expected a sequence"},
      {"relay = { urls = [1] }", "invalid type: integer `1`, expected a string"},
      {"relay = \"on\"", "invalid type: string \"on\", expected struct TestRelay"},
      {"[relay]\nenabled = 1.5", "invalid type: floating point `1.5`, expected a boolean"},
      {"place = { primary = 1979-05-27 }", "invalid type: map, expected a string"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(read_failure_reason<TestConfig>(row.text), row.reason) << row.text;
  }
}

// The error speaks of a map, the form a date takes in the tree, but the marks cover the 20
// characters of the date as written.
TEST(TomlRecordTest, ADateTimeIsNoString) {
  EXPECT_EQ(read_failure<TestStamp>("at = 2024-01-02T03:04:05Z"),
            "TOML parse error at line 1, column 6\n"
            "  |\n"
            "1 | at = 2024-01-02T03:04:05Z\n"
            "  |      ^^^^^^^^^^^^^^^^^^^^\n"
            "invalid type: map, expected a string\n");
}

// A record may also be given as an array, its values taken in the order of the schema's fields:
// the list goes to urls and false to enabled, and the integer 1 still becomes a latitude of 1.0.
TEST(TomlRecordTest, ArrayFormReadsFieldsInDeclarationOrder) {
  const auto config = from_toml<TestConfig>(
      "relay = [[\"wss://a\"], false]\nplace = [\"p\", \"c\", 1, 2.5]");
  ASSERT_TRUE(config.has_value()) << config.error().message();
  EXPECT_EQ(config->relay, (TestRelay{std::vector<std::string>{"wss://a"}, false}));
  EXPECT_EQ(config->place, (TestPlace{"p", "c", 1.0, 2.5}));

  // The outer array holds one value, an empty urls list, so its length is 1. A short array is
  // refused even though the field left over is optional; absence can be told by key, not by
  // position.
  EXPECT_EQ(read_failure<TestConfig>("relay = [[]]"),
            "TOML parse error at line 1, column 9\n"
            "  |\n"
            "1 | relay = [[]]\n"
            "  |         ^^^^\n"
            "invalid length 1, expected struct TestRelay with 2 elements\n");
  EXPECT_EQ(read_failure_reason<TestConfig>("place = [\"p\", \"c\", 1]"),
            "invalid length 3, expected struct TestPlace with 4 elements");
}

// The fifth value of place is dropped because its schema sets toml_ignores_extra_values; relay
// lacks that setting, so its third value is an error.
TEST(TomlRecordTest, ArrayFormIgnoresExtraValuesOnlyWhereTheTableSaysSo) {
  const auto config = from_toml<TestConfig>("place = [\"p\", \"c\", 1, 2, 3]");
  ASSERT_TRUE(config.has_value()) << config.error().message();
  EXPECT_EQ(config->place, (TestPlace{"p", "c", 1.0, 2.0}));

  EXPECT_EQ(read_failure_reason<TestConfig>("relay = [[\"wss://a\"], true, \"later\"]"),
            "invalid length 3, expected 2 elements in sequence");
}

// The fault is the key, so the marks start at column 3 under other and not under its value.
TEST(TomlRecordTest, KeyFailuresNameTheKey) {
  EXPECT_EQ(read_failure<TestStrict>("version = 1\n  other = 2"),
            "TOML parse error at line 2, column 3\n"
            "  |\n"
            "2 |   other = 2\n"
            "  |   ^^^^^\n"
            "unknown field `other`, expected `version`\n");
  // The type is right and the number is out of range, so the reason says invalid value and not
  // invalid type.
  EXPECT_EQ(read_failure_reason<TestStrict>("version = -1"),
            "invalid value: integer `-1`, expected u32");
}

// Both values have the wrong type for relay, yet the reason is about the repetition, since the
// syntax is checked before decoding starts.
TEST(TomlRecordTest, ARepeatedKeyIsRefusedByTheSyntax) {
  EXPECT_EQ(read_failure_reason<TestConfig>("relay = 5\nrelay = 6"),
            "value (\"relay\") already exists.");
}

}  // namespace
}  // namespace fenwold::platform::toml
