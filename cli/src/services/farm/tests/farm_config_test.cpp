/*
 * Pins down how the farm config document is written, read, checked and stored. Two sample
 * documents, each paired with its exact TOML text, feed most of the tests: one with many fields
 * filled in, one an unfinished draft. Layout tests go from document to text and back, reading
 * tests change the text and compare the reader's message and position, and the load and write
 * tests use real files in a temporary folder. Validation and readiness tests change one copy of
 * the full document per case. A change to the fixed text therefore shifts the line numbers
 * expected further down.
 */
#include <gtest/gtest.h>

#include <fenwold/platform/fs/testing/temp_folder.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "services/farm/farm_config.hpp"
#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/toml/toml.hpp"

namespace fenwold::services::farm {
namespace {

using platform::fs::testing::permissions_of;
using platform::fs::testing::TempFolder;

// Used for both selection.farm_d_tag and farm.d_tag, which validation requires to match. The
// sample texts spell the same 22 characters out by hand, so a new value here has to be copied into
// them too.
constexpr const char* d_tag = "AAAAAAAAAAAAAAAAAAAAAA";

// Builds paths only and creates nothing on disk, which lets a test check that loading leaves the
// folder untouched. The farm file is found from the parents of these two config paths: for user
// scope it is `user/farm.toml` under the root.
fenwold::config::PathsConfig paths_under(const std::filesystem::path& root,
                                         std::string profile = "interactive_user") {
  fenwold::config::PathsConfig paths{};
  paths.profile = std::move(profile);
  paths.app_config_path = root / "user" / "config.toml";
  paths.workspace_config_path = root / "work" / ".fenwold" / "config.toml";
  return paths;
}

// Passing the scope explicitly means the profile in `paths` does not matter here. The value() call
// throws if the path cannot be resolved, so a broken setup ends the test at once.
FarmConfigFile user_file(const fenwold::config::PathsConfig& paths) {
  return resolve_file(paths, FarmConfigScope::User).value();
}

// Must stay equal, field by field, to what `complete_text` says, because the layout test compares
// them in both directions. It also passes validation for user scope and has no readiness gaps,
// which is why other tests start from it and spoil one thing at a time.
FarmConfigDocument complete_document() {
  FarmConfigDocument document;
  document.selection = {FarmConfigScope::User, "acct", d_tag};
  document.profile.name = "Hill Farm";
  document.profile.display_name = "Hill";
  document.farm.d_tag = d_tag;
  document.farm.name = "Hill Farm";
  document.farm.about = "Eggs";
  document.farm.tags = std::vector<std::string>{"eggs", "honey"};
  fenwold_events::resource_area::FenwoldGcsLocation gcs;
  gcs.lat = 37.5;
  gcs.lng = -122.25;
  gcs.geohash = "9q8yy";
  // Coordinates put longitude first, the reverse of the lat and lng order above: lat 37.5 and lng
  // -122.25 become {-122.25, 37.5}. The fractions used are exact in binary, so they print without
  // rounding noise.
  gcs.point = {"Point", {-122.25, 37.5}};
  gcs.polygon = {"Polygon", {{{-122.25, 37.5}, {-122.5, 37.75}}}};
  gcs.elevation = 12;
  fenwold_events::farm::FenwoldFarmLocation location;
  location.primary = "Valley Road";
  location.country = "US";
  location.gcs = gcs;
  document.farm.location = location;
  document.listing_defaults.delivery_method = "pickup";
  document.listing_defaults.location.primary = "Valley Road";
  document.listing_defaults.location.city = "Hill";
  // Only the two profile fields are set. The farm event id and time stay unset, and the expected
  // text has no line for them.
  document.publication.profile_event_id = "e1";
  document.publication.profile_published_at = 1700000000;
  return document;
}

constexpr const char* complete_text = R"(version = 1

[selection]
scope = "user"
account = "acct"
farm_d_tag = "AAAAAAAAAAAAAAAAAAAAAA"

[profile]
name = "Hill Farm"
display_name = "Hill"

[farm]
d_tag = "AAAAAAAAAAAAAAAAAAAAAA"
name = "Hill Farm"
about = "Eggs"
tags = [
    "eggs",
    "honey",
]

[farm.location]
primary = "Valley Road"
country = "US"

[farm.location.gcs]
lat = 37.5
lng = -122.25
geohash = "9q8yy"
elevation = 12

[farm.location.gcs.point]
type = "Point"
coordinates = [
    -122.25,
    37.5,
]

[farm.location.gcs.polygon]
type = "Polygon"
coordinates = [[
    [
    -122.25,
    37.5,
],
    [
    -122.5,
    37.75,
],
]]

[listing_defaults]
delivery_method = "pickup"

[listing_defaults.location]
primary = "Valley Road"
city = "Hill"

[publication]
profile_event_id = "e1"
profile_published_at = 1700000000
)";

// An unfinished draft that can still be written: names, delivery method and primary place are
// blank, and the farm location holds nothing but its coordinates. It covers the layout's empty
// cases, which the complete document cannot show.
FarmConfigDocument draft_document() {
  FarmConfigDocument document;
  document.selection = {FarmConfigScope::Workspace, "acct", d_tag};
  document.farm.d_tag = d_tag;
  document.farm.tags = std::vector<std::string>{"eggs"};
  document.farm.location.emplace().gcs = complete_document().farm.location->gcs;
  // Clearing the list leaves the polygon itself in place, so the text must show `coordinates = []`
  // under its heading instead of dropping the table.
  document.farm.location->gcs->polygon.coordinates.clear();
  return document;
}

// Shows the rules for sparse values. Blank required strings are written as `""`, while unset
// optional ones such as `about` have no line. A single tag stays on one line where two tags are
// spread over several. There is no `[farm.location]` heading, as only its gcs subtable has
// content, yet `[publication]` appears with nothing under it.
constexpr const char* draft_text = R"(version = 1

[selection]
scope = "workspace"
account = "acct"
farm_d_tag = "AAAAAAAAAAAAAAAAAAAAAA"

[profile]
name = ""

[farm]
d_tag = "AAAAAAAAAAAAAAAAAAAAAA"
name = ""
tags = ["eggs"]

[farm.location.gcs]
lat = 37.5
lng = -122.25
geohash = "9q8yy"
elevation = 12

[farm.location.gcs.point]
type = "Point"
coordinates = [
    -122.25,
    37.5,
]

[farm.location.gcs.polygon]
type = "Polygon"
coordinates = []

[listing_defaults]
delivery_method = ""

[listing_defaults.location]
primary = ""

[publication]
)";

// Rendering and reading are each compared with the fixed text, not with each other. A mistake made
// the same way in both directions would survive a plain round trip, but not this.
TEST(FarmConfigLayout, WritesTheFixedLayoutAndReadsItBackByteForByte) {
  const struct {
    FarmConfigDocument document;
    const char* text;
  } cases[] = {{complete_document(), complete_text}, {draft_document(), draft_text}};
  for (const auto& [document, text] : cases) {
    const auto rendered = render(document, "farm.toml");
    ASSERT_TRUE(rendered.has_value()) << rendered.error().message();
    EXPECT_EQ(*rendered, text);
    const auto read = platform::toml::from_toml<FarmConfigDocument>(text);
    ASSERT_TRUE(read.has_value()) << read.error().message();
    EXPECT_EQ(*read, document);
  }
}

// TOML integers are signed 64-bit while the publication times are unsigned, so the upper half of
// the unsigned range has no written form. Rendering must fail and name both the file and the key.
TEST(FarmConfigLayout, APublicationTimeBeyondTomlIntegersIsAnEncodeError) {
  FarmConfigDocument document = complete_document();
  // One shifted left by 63 is 9223372036854775808, exactly one more than the largest signed 64-bit
  // value, so this is the smallest time that must be refused.
  document.publication.farm_published_at = std::uint64_t{1} << 63;
  const auto rendered = render(document, "/x/farm.toml");
  ASSERT_FALSE(rendered.has_value());
  EXPECT_EQ(rendered.error().message(),
            "encode farm config /x/farm.toml: cannot write `publication.farm_published_at`: "
            "integer beyond the 64-bit signed range");
}

// The reader's own complaint (the report's last line) and where it points.
struct ReadOutcome {
  std::string reason;
  // Real positions count from 1, so zero here and in `column` means that no error was reported.
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

ReadOutcome read_outcome(const std::string& text) {
  const auto read = platform::toml::from_toml<FarmConfigDocument>(text);
  if (read) {
    return {"read"};
  }
  return {read.error().reason(), read.error().position().line, read.error().position().column};
}

// A valid document with `edit` applied as a replacement of one line.
std::string edited(const std::string& from, const std::string& to) {
  std::string text = complete_text;
  // Finds the first match only, so `from` has to be long enough to hit the intended place:
  // `coordinates = [` alone would always hit the point, never the polygon. If nothing matches, the
  // check fails and the replace below throws out_of_range.
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

TEST(FarmConfigReading, ClosedTablesRefuseUnknownKeysAndOpenTablesIgnoreThem) {
  const struct {
    std::string text;
    std::string reason;
    std::uint32_t line;
  } cases[] = {
      {edited("profile_published_at", "note = 1\nprofile_published_at"),
       "unknown field `note`, expected one of `profile_event_id`, `farm_event_id`, "
       "`profile_published_at`, `farm_published_at`",
       60},
      {edited("account = ", "note = 1\naccount = "),
       "unknown field `note`, expected one of `scope`, `account`, `farm_d_tag`", 5},
      {edited("delivery_method = ", "note = 1\ndelivery_method = "),
       "unknown field `note`, expected `delivery_method` or `location`", 52},
      {"note = 1\n" + std::string(complete_text),
       "unknown field `note`, expected one of `version`, `selection`, `profile`, `farm`, "
       "`listing_defaults`, `publication`",
       1},
      {edited("about = \"Eggs\"", "about = \"Eggs\"\nnote = 1"), "read", 0},
      {edited("display_name = ", "note = 1\ndisplay_name = "), "read", 0},
      {edited("city = ", "note = 1\ncity = "), "read", 0},
      {edited("elevation = ", "note = { a = 1 }\nelevation = "), "read", 0},
      {edited("type = \"Point\"", "type = \"Point\"\nnote = 1"), "read", 0},
  };
  for (const auto& entry : cases) {
    const ReadOutcome outcome = read_outcome(entry.text);
    EXPECT_EQ(outcome.reason, entry.reason) << entry.text;
    EXPECT_EQ(outcome.line, entry.line) << entry.reason;
  }
}

TEST(FarmConfigReading, MissingFieldsWrongTypesAndRangesNameTheirPlace) {
  const struct {
    std::string text;
    std::string reason;
    std::uint32_t line;
    std::uint32_t column;
  } cases[] = {
      {edited("account = \"acct\"\n", ""), "missing field `account`", 3, 1},
      {edited("scope = \"user\"\naccount = \"acct\"\n", ""), "missing field `scope`", 3, 1},
      {edited("scope = \"user\"", "scope = \"User\""),
       "unknown variant `User`, expected `user` or `workspace`", 4, 9},
      {edited("scope = \"user\"", "scope = 1"),
       "invalid type: integer `1`, expected enum FarmConfigScope", 4, 9},
      {edited("scope = \"user\"", "scope = { user = 1 }"),
       "invalid type: integer `1`, expected unit", 4, 18},
      {edited("scope = \"user\"", "scope = { User = {} }"),
       "unknown variant `User`, expected `user` or `workspace`", 4, 11},
      {edited("version = 1", "version = \"1\""),
       "invalid type: string \"1\", expected u32", 1, 11},
      {edited("version = 1", "version = -1"), "invalid value: integer `-1`, expected u32", 1,
       11},
      {edited("elevation = 12", "elevation = 4294967296"),
       "invalid value: integer `4294967296`, expected u32", 29, 13},
      {edited("profile_published_at = 1700000000", "profile_published_at = -5"),
       "invalid value: integer `-5`, expected u64", 60, 24},
      {edited("[farm.location.gcs.point]\ntype = \"Point\"\ncoordinates = [\n    -122.25,\n    "
              "37.5,\n]\n\n",
              ""),
       "missing field `point`", 25, 1},
      {edited("delivery_method = \"pickup\"\n", ""), "missing field `delivery_method`", 51, 1},
      {edited("[selection]\nscope = \"user\"\naccount = \"acct\"\nfarm_d_tag = "
              "\"AAAAAAAAAAAAAAAAAAAAAA\"\n",
              "selection = [\"user\", \"acct\"]\n"),
       "invalid length 2, expected struct FarmConfigSelection with 3 elements", 3, 13},
      {edited("coordinates = [\n    -122.25,\n    37.5,\n]", "coordinates = [1.0]"),
       "invalid length 1, expected an array of length 2", 33, 15},
  };
  for (const auto& entry : cases) {
    const ReadOutcome outcome = read_outcome(entry.text);
    EXPECT_EQ(outcome.reason, entry.reason) << entry.text;
    EXPECT_EQ(outcome.line, entry.line) << entry.reason;
    EXPECT_EQ(outcome.column, entry.column) << entry.reason;
  }
}

// The reader accepts more forms than the writer produces: inline tables, dotted keys, an enum
// given as a one-key table, and structs given as arrays. In an array the position decides the
// field, so the order in which the fields are declared is part of the format. The text has no
// publication table, which reads as an empty status.
TEST(FarmConfigReading, OtherTomlFormsAndTheArrayAndTableFormsReadTheSame) {
  const std::string text = R"(version = 1
selection = { scope = { user = {} }, account = "acct", farm_d_tag = "AAAAAAAAAAAAAAAAAAAAAA" }
profile.name = "Hill"
farm = ["AAAAAAAAAAAAAAAAAAAAAA", "Hill", "a", "w", "p", "b", {}, []]
listing_defaults = ["pickup", { primary = "Road" }]
)";
  const auto read = platform::toml::from_toml<FarmConfigDocument>(text);
  ASSERT_TRUE(read.has_value()) << read.error().message();
  EXPECT_EQ(read->selection.scope, FarmConfigScope::User);
  EXPECT_EQ(read->farm.name, "Hill");
  EXPECT_EQ(read->farm.tags, std::vector<std::string>{});
  EXPECT_EQ(read->listing_defaults.location.primary, "Road");
  EXPECT_EQ(read->publication, FarmPublicationStatus{});
}

// A given scope wins over the profile, so `service_host` works with an explicit workspace scope
// and fails only when the scope is left open. The second half checks where each scope's file lies
// relative to its config path.
TEST(FarmConfigScopeAndPath, TheProfileDecidesWhenNoScopeIsGiven) {
  TempFolder folder;
  const struct {
    std::string profile;
    std::optional<FarmConfigScope> given;
    std::string expected;  // The scope, or the error
  } cases[] = {
      {"interactive_user", std::nullopt, "user"},
      {"repo_local", std::nullopt, "workspace"},
      {"repo_local", FarmConfigScope::User, "user"},
      {"service_host", FarmConfigScope::Workspace, "workspace"},
      {"service_host", std::nullopt, "unsupported farm config path profile `service_host`"},
  };
  for (const auto& entry : cases) {
    const auto file = resolve_file(paths_under(folder.path(), entry.profile), entry.given);
    EXPECT_EQ(file ? std::string(to_string(file->scope)) : file.error().message(), entry.expected);
  }
  const fenwold::config::PathsConfig paths = paths_under(folder.path());
  EXPECT_EQ(resolve_file(paths, FarmConfigScope::User).value().path,
            folder.path() / "user" / "farm.toml");
  EXPECT_EQ(resolve_file(paths, FarmConfigScope::Workspace).value().path,
            folder.path() / "work" / ".fenwold" / "config" / "apps" / "cli" / "farm.toml");
  // A bare file name has an empty parent path, leaving nothing to place the farm file beside. Each
  // scope must name its own config path in the error.
  fenwold::config::PathsConfig bare = paths;
  bare.app_config_path = "config.toml";
  bare.workspace_config_path = "config.toml";
  EXPECT_EQ(resolve_file(bare, FarmConfigScope::User).error().message(),
            "app config path config.toml has no parent directory");
  EXPECT_EQ(resolve_file(bare, FarmConfigScope::Workspace).error().message(),
            "workspace config path config.toml has no parent directory");
}

// The result has two layers: the outer one says whether looking succeeded, the inner one whether a
// file was there. A missing file is a success with an empty inner value, and not even the parent
// folder may appear as a side effect.
TEST(FarmConfigLoad, AMissingFileIsNothingAndCreatesNothing) {
  TempFolder folder;
  const auto loaded = load(user_file(paths_under(folder.path())));
  ASSERT_TRUE(loaded.has_value());
  EXPECT_FALSE(loaded->has_value());
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "user"));
}

// Creates missing parent folders and replaces earlier content. The stream is a temporary that
// closes at the end of its statement, so the text is on disk before the next load reads it.
void put(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(FarmConfigLoad, APathThatCannotBeLookedAtIsAnErrorNotAMissingDraft) {
  // Reading such a path as "no draft" would invite `farm init` to write a
  // new draft where the old one may still be.
  TempFolder folder;
  const fenwold::config::PathsConfig paths = paths_under(folder.path());
  // A plain file now stands where the folder should be, so the path below it cannot be looked up
  // at all. That must count as an I/O error, not as a missing file.
  put(folder.path() / "user", "not a folder");
  EXPECT_EQ(load(user_file(paths)).error().kind(), error::RuntimeError::Kind::Io);
  std::filesystem::remove(folder.path() / "user");
  std::filesystem::create_directory(folder.path() / "user");
  // The link itself exists but its target does not. A check that simply follows links would call
  // the farm file missing, so this case guards against it.
  std::filesystem::create_symlink(folder.path() / "gone.toml",
                                  folder.path() / "user" / "farm.toml");
  EXPECT_EQ(load(user_file(paths)).error().kind(), error::RuntimeError::Kind::Io);
}

// Failures come from three stages, each with its own kind of report. Text that cannot be read
// gives an I/O error, text that does not parse gives a message with path and position, and a
// document that parses but breaks a rule gives the validation message alone.
TEST(FarmConfigLoad, ReadsValidatesAndReportsWhereTheTextIsWrong) {
  TempFolder folder;
  const fenwold::config::PathsConfig paths = paths_under(folder.path());
  const std::filesystem::path path = folder.path() / "user" / "farm.toml";
  put(path, complete_text);
  const auto loaded = load(user_file(paths));
  ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
  ASSERT_TRUE(loaded->has_value());
  EXPECT_EQ((*loaded)->document, complete_document());
  EXPECT_EQ((*loaded)->file.path, path);
  EXPECT_EQ((*loaded)->file.scope, FarmConfigScope::User);

  put(path, edited("scope = \"user\"", "scope = \"workspace\""));
  EXPECT_EQ(load(user_file(paths)).error().message(),
            "farm config scope `workspace` does not match resolved `user` scope");
  put(path, edited("version = 1", "version = 2"));
  EXPECT_EQ(load(user_file(paths)).error().message(), "farm config version must be 1, got 2");
  // Version 2 above fits the field's type and is turned down by validation, whereas -1 does not
  // fit an unsigned field and already fails in the parser. The value starts at column 11, after
  // the ten characters of `version = `.
  put(path, edited("version = 1", "version = -1"));
  const auto parse_error = load(user_file(paths));
  EXPECT_EQ(parse_error.error().kind(), error::RuntimeError::Kind::Message);
  EXPECT_TRUE(parse_error.error().message().starts_with(
      "parse farm config " + path.string() + ": TOML parse error at line 1, column 11\n"))
      << parse_error.error().message();

  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_EQ(load(user_file(paths)).error().kind(), error::RuntimeError::Kind::Io);
  std::filesystem::remove(path);
  // The byte 0xff never occurs in UTF-8. The failure belongs to reading the file as text, so it is
  // an I/O error and not a parse error.
  put(path, "version = \"\xff\"\n");
  EXPECT_EQ(load(user_file(paths)).error().kind(), error::RuntimeError::Kind::Io);
}

// The order of the checks is visible to users because only the first failure is reported: the case
// with version 2 and a blank account mentions just the version. Tags are compared without
// surrounding blanks, so a padded selection tag still matches. A blank delivery method is valid
// here, since readiness reports it instead.
TEST(FarmConfigValidate, ChecksInOrderAndStopsAtTheFirstFailure) {
  const auto with = [](auto change) {
    FarmConfigDocument document = complete_document();
    change(document);
    return document;
  };
  // An empty expected text means the document is valid. Of the bad tags, one is a character short
  // and one has the right length but ends in B. 22 base64url characters carry 132 bits for a
  // 128-bit value, so the last one may not set its four spare bits. The tag ending in Q keeps to
  // that and fails only for not matching.
  const struct {
    FarmConfigDocument document;
    std::string expected;
  } cases[] = {
      {complete_document(), ""},
      {with([](auto& d) { d.version = 2; d.selection.account = " "; }),
       "farm config version must be 1, got 2"},
      {with([](auto& d) { d.selection.scope = FarmConfigScope::Workspace; }),
       "farm config scope `workspace` does not match resolved `user` scope"},
      {with([](auto& d) { d.selection.account = " \t"; }),
       "farm config selection.account must not be empty"},
      {with([](auto& d) { d.selection.farm_d_tag = "  "; }),
       "farm config selection.farm_d_tag must not be empty"},
      {with([](auto& d) { d.selection.farm_d_tag = "AAAAAAAAAAAAAAAAAAAAA"; }),
       "farm config selection.farm_d_tag must be a 22-character base64url identifier"},
      {with([](auto& d) { d.selection.farm_d_tag = "AAAAAAAAAAAAAAAAAAAAAB"; }),
       "farm config selection.farm_d_tag must be a 22-character base64url identifier"},
      {with([](auto& d) { d.farm.d_tag = ""; }), "farm config farm.d_tag must not be empty"},
      {with([](auto& d) { d.farm.d_tag = "AAAA"; }),
       "farm config farm.d_tag must be a 22-character base64url identifier"},
      {with([](auto& d) { d.farm.d_tag = "AAAAAAAAAAAAAAAAAAAAAQ"; }),
       "farm config selection.farm_d_tag must match farm.d_tag"},
      {with([](auto& d) { d.selection.farm_d_tag = "  AAAAAAAAAAAAAAAAAAAAAA "; }), ""},
      {with([](auto& d) { d.listing_defaults.delivery_method = " "; }), ""},
  };
  for (const auto& entry : cases) {
    const auto valid = validate(entry.document, FarmConfigScope::User);
    EXPECT_EQ(valid ? "" : valid.error().message(), entry.expected);
  }
}

// Gaps follow a fixed order, whatever order the fields were emptied in. A place in either the farm
// location or the listing defaults is enough for the primary location. Country is asked for only
// once there is a place: with both locations emptied, the result names the primary location but
// not the country.
TEST(FarmConfigReadiness, GapsComeInCodeOrderAndCountryOnlyWithAPlace) {
  using enum FarmMissingField;
  const auto with = [](auto change) {
    FarmConfigDocument document = complete_document();
    change(document);
    return document;
  };
  const struct {
    FarmConfigDocument document;
    std::vector<FarmMissingField> gaps;
  } cases[] = {
      {complete_document(), {}},
      {with([](auto& d) {
         d.profile.name = " ";
         d.farm.name = "";
         d.farm.location.reset();
         d.listing_defaults = {};
       }),
       {Name, PrimaryLocation, DeliveryMethod}},
      // The profile name alone is not enough: the farm record is published
      // under its own name.
      {with([](auto& d) { d.farm.name = " "; }), {Name}},
      {with([](auto& d) { d.profile.name = ""; }), {}},
      {with([](auto& d) { d.listing_defaults.location.primary = " "; }), {}},
      {with([](auto& d) {
         d.listing_defaults.location.primary = "";
         d.farm.location->primary = "\t";
       }),
       {PrimaryLocation}},
      {with([](auto& d) { d.farm.location->country.reset(); }), {Country}},
      {with([](auto& d) {
         d.farm.location.reset();
         d.listing_defaults.location.country = "US";
       }),
       {}},
      {with([](auto& d) { d.listing_defaults.delivery_method = " "; }), {DeliveryMethod}},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(missing_fields(entry.document), entry.gaps);
  }
}

// Surrounding blanks are dropped before the name is compared, but case counts: " shipping " is the
// known method, while "Pickup" is kept as other text. Only a blank value is an error.
TEST(FarmConfigReadiness, DeliveryMethodsByNameOrAsOtherText) {
  using fenwold_events::listing::FenwoldListingDeliveryMethod;
  const auto method = [](std::string text) {
    FarmListingDefaults defaults;
    defaults.delivery_method = std::move(text);
    return delivery_method_model(defaults);
  };
  EXPECT_EQ(method("pickup").value(),
            FenwoldListingDeliveryMethod{FenwoldListingDeliveryMethod::Pickup{}});
  EXPECT_EQ(method("local_delivery").value(),
            FenwoldListingDeliveryMethod{FenwoldListingDeliveryMethod::LocalDelivery{}});
  EXPECT_EQ(method(" shipping ").value(),
            FenwoldListingDeliveryMethod{FenwoldListingDeliveryMethod::Shipping{}});
  EXPECT_EQ(method("Pickup").value(),
            FenwoldListingDeliveryMethod{FenwoldListingDeliveryMethod::Other{"Pickup"}});
  EXPECT_EQ(method(" ").error().message(),
            "farm config listing_defaults.delivery_method must not be empty");
}

// Covers the three promises of a write: the new content replaces the old, the file's permissions
// survive, and a document that fails validation leaves the stored file as it was.
TEST(FarmConfigWrite, ReplacesTheFileWholeAndKeepsItsMode) {
  TempFolder folder;
  const fenwold::config::PathsConfig paths = paths_under(folder.path());
  const FarmConfigFile file = user_file(paths);
  std::filesystem::create_directories(file.path.parent_path());
  FarmConfigDocument document = complete_document();
  const auto written = write(file, document);
  ASSERT_TRUE(written.has_value()) << written.error().message();
  EXPECT_EQ(platform::fs::read_file(file.path).value(), complete_text);

  // Sets a mode of its own choosing, so that a write which puts a new file in place of the old one
  // has to carry the mode over to pass.
  std::filesystem::permissions(file.path, std::filesystem::perms(0640));
  document.farm.name = "Dale Farm";
  ASSERT_TRUE(write(file, document).has_value());
  EXPECT_EQ(permissions_of(file.path), 0640u);
  EXPECT_EQ(load(file).value()->document.farm.name, "Dale Farm");
  // Counts the entries in the folder. Just the farm file may remain, so a helper file left behind
  // by the write would make this 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.path.parent_path()),
                          std::filesystem::directory_iterator()),
            1);

  // The write must refuse the blank account before it touches the file, which is why loading
  // afterwards still gives "acct".
  document.selection.account = "";
  EXPECT_EQ(write(file, document).error().message(),
            "farm config selection.account must not be empty");
  EXPECT_EQ(load(file).value()->document.selection.account, "acct");
}

}  // namespace
}  // namespace fenwold::services::farm
