/*
 * Pins the JSON form of profiles, profile types and event pointers, down to the exact output and
 * error wording. Profiles and event pointers are read from objects or positional arrays, compared
 * by value, and written with a null for each unset field. The failure tables compare the bare
 * reason, and a single check covers the longer message that adds the line and column.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "fenwold_events/event_ptr.hpp"
#include "fenwold_events/profile.hpp"
#include "json_support.hpp"

namespace fenwold_events {
namespace {

using namespace testing_support;
using profile::FenwoldProfile;
using profile::FenwoldProfileType;

// Leaves the other nine fields at their defaults, so an equality check against this value also
// shows that the reader set nothing else.
FenwoldProfile named(std::string name) {
  FenwoldProfile profile;
  profile.name = std::move(name);
  return profile;
}

constexpr std::string_view name_only_written =
    R"({"name":"Ann","display_name":null,"nip05":null,"about":null,"website":null,)"
    R"("picture":null,"banner":null,"lud06":null,"lud16":null,"bot":null})";

// The name alone, an extra unknown key and an array of ten values must all give the same profile.
// The last line shows that name has to be present but may be empty, and that an explicit null
// equals an absent field.
TEST(ProfileJson, NameOnlyProfileWritesNineNulls) {
  const FenwoldProfile profile = read_ok<FenwoldProfile>(R"({"name":"Ann"})");
  EXPECT_EQ(profile, named("Ann"));
  EXPECT_EQ(json::to_json_compact(profile), name_only_written);
  EXPECT_EQ(read_ok<FenwoldProfile>(R"({"name":"Ann","pronouns":"she"})"),
            profile);
  EXPECT_EQ(read_ok<FenwoldProfile>(
                R"(["Ann",null,null,null,null,null,null,null,null,null])"),
            profile);
  EXPECT_EQ(read_ok<FenwoldProfile>(R"({"name":"","about":null})"), named(""));
}

TEST(ProfileJson, ValueTreeSortsTheTenKeys) {
  EXPECT_EQ(
      json::write_compact_sorted(json::to_value(named("Ann"))),
      R"({"about":null,"banner":null,"bot":null,"display_name":null,"lud06":null,)"
      R"("lud16":null,"name":"Ann","nip05":null,"picture":null,"website":null})");
}

// All ten fields hold different strings, so a writer and a reader that disagree about a key give
// an unequal profile. The text "false" in bot must remain a string.
TEST(ProfileJson, FullProfileRoundTrips) {
  const FenwoldProfile profile{"Fen Farm",
                               "Fen",
                               "fen@fen.example",
                               "Eggs",
                               "https://fen.example",
                               "https://fen.example/p.png",
                               "https://fen.example/b.png",
                               "lnurl1xyz",
                               "fen@ln.example",
                               "false"};
  EXPECT_EQ(round_trip(profile), profile);
}

TEST(ProfileJson, ReadFailures) {
  struct Case {
    std::string_view text;
    std::string reason;
  };
  // Keys are case-sensitive: "Name" counts as unknown, so the error is the missing name. Arrays
  // are checked in both directions with different wording, nine values being too few for the
  // struct and eleven too many for the sequence.
  const Case cases[] = {
      {R"({"display_name":"Ann"})", "missing field `name`"},
      {R"({"name":null})", "invalid type: null, expected a string"},
      {R"({"name":"Ann","bot":true})",
       "invalid type: boolean `true`, expected a string"},
      {R"({"name":"Ann","name":"Bo"})", "duplicate field `name`"},
      {R"({"Name":"Ann"})", "missing field `name`"},
      {R"(["Ann",null,null,null,null,null,null,null,null])",
       "invalid length 9, expected struct FenwoldProfile with 10 elements"},
      {R"(["Ann",null,null,null,null,null,null,null,null,null,null])",
       "invalid length 11, expected 10 elements in sequence"},
      {R"("Ann")",
       "invalid type: string \"Ann\", expected struct FenwoldProfile"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(buffered_reason<FenwoldProfile>(c.text), c.reason) << c.text;
  }
  // The input is 22 characters long, so the column is that of the closing brace, the point where
  // it is certain that no name follows.
  EXPECT_EQ(read_error<FenwoldProfile>(R"({"display_name":"Ann"})"),
            "missing field `name` at line 1 column 22");
}

// One table checks both the plain name and its quoted JSON form, which keeps the two in step. The
// table is a fixed list, so a new enumerator needs its own row.
TEST(ProfileJson, ProfileTypesWriteTheirNames) {
  struct Case {
    FenwoldProfileType type;
    std::string_view name;
  };
  const Case cases[] = {{FenwoldProfileType::Individual, "individual"},
                        {FenwoldProfileType::Farm, "farm"},
                        {FenwoldProfileType::Coop, "coop"},
                        {FenwoldProfileType::Any, "any"},
                        {FenwoldProfileType::Fenwoldd, "fenwoldd"}};
  for (const Case& c : cases) {
    EXPECT_EQ(profile::to_string(c.type), c.name);
    EXPECT_EQ(json::to_json_compact(c.type), "\"" + std::string(c.name) + "\"");
  }
}

// Only id is required, and keys may come in either order. Despite its plural name, relays is a
// single string, and a list is refused.
TEST(EventPtrJson, ObjectAndPairForms) {
  const FenwoldNostrEventPtr bare{"e1", std::nullopt};
  EXPECT_EQ(read_ok<FenwoldNostrEventPtr>(R"({"id":"e1"})"), bare);
  EXPECT_EQ(json::to_json_compact(bare), R"({"id":"e1","relays":null})");
  EXPECT_EQ(read_ok<FenwoldNostrEventPtr>(R"(["e1",null])"), bare);
  EXPECT_EQ(read_ok<FenwoldNostrEventPtr>(
                R"({"relays":"wss://r.example","id":"e1","x":0})"),
            (FenwoldNostrEventPtr{"e1", "wss://r.example"}));
  EXPECT_EQ(
      json::to_json_compact(FenwoldNostrEventPtr{"e1", "wss://r.example"}),
      R"({"id":"e1","relays":"wss://r.example"})");
  // An empty optional at the top level becomes the bare word null, with no object around it.
  EXPECT_EQ(json::to_json_compact(std::optional<FenwoldNostrEventPtr>()),
            "null");
  struct Case {
    std::string_view text;
    std::string reason;
  };
  // The pair form must spell out its second value: ["e1"] fails, while the object {"id":"e1"} is
  // enough.
  const Case cases[] = {
      {R"(["e1"])",
       "invalid length 1, expected struct FenwoldNostrEventPtr with 2 "
       "elements"},
      {R"(["e1",null,null])",
       "invalid length 3, expected 2 elements in sequence"},
      {R"({"id":"e1","relays":["wss://r.example"]})",
       "invalid type: sequence, expected a string"},
      {R"({"relays":null})", "missing field `id`"},
      {R"({"id":"a","id":"b"})", "duplicate field `id`"},
      {"1", "invalid type: integer `1`, expected struct FenwoldNostrEventPtr"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(buffered_reason<FenwoldNostrEventPtr>(c.text), c.reason)
        << c.text;
  }
}

}  // namespace
}  // namespace fenwold_events
