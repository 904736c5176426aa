/*
 * Fixes the text layout of the settings file, what reading fills in or refuses, and how saving
 * treats folders, file modes and failures. installed_settings and installed_text are two forms of
 * the same settings, and writing, reading back and saving are all measured against that pair, so a
 * change to one needs the same change in the other. The refusals are also searched for tokens that
 * must not appear in them.
 */
#include "services/managed/managed_settings.hpp"

#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"
#include <fenwold/platform/fs/testing/temp_folder.hpp>

namespace fenwold::services::managed {
namespace {

using platform::fs::testing::permissions_of;
using platform::fs::testing::TempFolder;

const std::string token = "0123456789abcdef0123456789abcdef0123456789abcdef";

// `relays` and `nip46` are left untouched, so the written text also shows what an empty list and a
// default table turn into.
ManagedFenwolddSettingsFile installed_settings() {
  ManagedFenwolddSettingsFile settings;
  settings.metadata.name = "fenwoldd";
  settings.config.logs_dir = "/h/.fenwold/logs/shared/runtime-manager/fenwoldd/local";
  settings.config.rpc.addr = "127.0.0.1:7070";
  settings.config.bridge = {.enabled = true,
                            .bearer_token = token,
                            .delivery_policy = "any",
                            .publish_max_attempts = 2,
                            .state_path = "/h/state/bridge/bridge-jobs.json"};
  return settings;
}

// This must stay below `token`, since objects of one source file are initialised in the order of
// their definition and the text is built from it. [config.nip46] appears with its default values,
// while `relays` and `perms` are missing because they are empty.
const std::string installed_text =
    "[metadata]\n"
    "name = \"fenwoldd\"\n"
    "\n[config]\n"
    "logs_dir = \"/h/.fenwold/logs/shared/runtime-manager/fenwoldd/local\"\n"
    "\n[config.rpc]\n"
    "addr = \"127.0.0.1:7070\"\n"
    "\n[config.bridge]\n"
    "enabled = true\n"
    "bearer_token = \"" + token + "\"\n"
    "delivery_policy = \"any\"\n"
    "publish_max_attempts = 2\n"
    "state_path = \"/h/state/bridge/bridge-jobs.json\"\n"
    "\n[config.nip46]\n"
    "public_jsonrpc_enabled = false\n"
    "session_ttl_secs = 900\n";

TEST(ManagedSettings, TheInstalledFileHasItsFixedLayout) {
  EXPECT_EQ(managed_settings_text(installed_settings()).value(), installed_text);

  // The opposite case: the optional values are absent and the lists are filled.
  auto bare = installed_settings();
  bare.config.logs_dir.reset();
  bare.config.bridge.bearer_token.reset();
  bare.config.bridge.state_path.reset();
  bare.config.relays = {"wss://one", "wss://two"};
  bare.config.nip46.perms = {"sign_event:1"};
  const std::string text = managed_settings_text(bare).value();
  // Two relays are spread one to a line, with a comma after the last as well; the single
  // permission checked next stays on the line of its key.
  EXPECT_NE(text.find("[config]\nrelays = [\n    \"wss://one\",\n    \"wss://two\",\n]\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("perms = [\"sign_event:1\"]\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("bearer_token"), std::string::npos);
  EXPECT_EQ(text.find("state_path"), std::string::npos);

  // `logs_dir` was reset above, so without relays [config] has no value of its own. Its header
  // disappears and [config.rpc] follows straight after the metadata.
  bare.config.relays.clear();
  EXPECT_EQ(managed_settings_text(bare).value().find("[config]\n"), std::string::npos);
  EXPECT_NE(managed_settings_text(bare).value().find("name = \"fenwoldd\"\n\n[config.rpc]"),
            std::string::npos);
}

TEST(ManagedSettings, ReadingFillsDefaultsAndSkipsUnknownKeys) {
  // The text is cut just before the last table, so the added `later` key falls into
  // [config.bridge], the table still open at that point. One input thus covers both a missing
  // table and an unknown key.
  const std::string without_nip46 =
      installed_text.substr(0, installed_text.find("\n[config.nip46]")) + "\nlater = \"x\"\n";
  const auto read = parse_managed_settings(without_nip46);
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_FALSE(read->config.nip46.public_jsonrpc_enabled);
  EXPECT_EQ(read->config.nip46.session_ttl_secs, 900u);
  // Writing the result again restores the default [config.nip46] table and loses `later`, which
  // gives exactly the installed text.
  EXPECT_EQ(managed_settings_text(*read).value(), installed_text);

  // Tables may also be given as arrays whose values are taken in field order. "extra" is a sixth
  // value for the five fields of the bridge and is ignored; an array that is too short is refused
  // in the next test.
  const std::string array_forms =
      "metadata = [\"m\"]\n[config]\nrpc = [\"127.0.0.1:1\"]\n"
      "bridge = [false, \"t\", \"any\", 0, \"s\", \"extra\"]\n";
  const auto arrays = parse_managed_settings(array_forms);
  ASSERT_TRUE(arrays.has_value()) << arrays.error();
  EXPECT_EQ(arrays->config.rpc.addr, "127.0.0.1:1");
  EXPECT_EQ(arrays->config.bridge.publish_max_attempts, 0u);
}

TEST(ManagedSettings, RefusalsNameTheKeyAndNeverShowTheSourceLine) {
  const std::string head = "[metadata]\nname = \"n\"\n[config.rpc]\naddr = \"a\"\n";
  // The text ends inside [config.bridge] and holds no token, so a row can add its own
  // `bearer_token` line to that table.
  const std::string bridge =
      "[config.bridge]\nenabled = true\ndelivery_policy = \"any\"\npublish_max_attempts = 2\n";
  // The number fits a signed 64-bit integer, so it is refused for its kind and not for its size.
  const std::string numeric_token = "918273645546372819";
  // `reason` needs to occur somewhere in the error, which leaves the position in front of it open.
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {head + bridge + "[config.nip46]\npublic_jsonrpc_enabled = true\n",
       "missing field `session_ttl_secs`"},
      {"[metadata]\nname = \"n\"\n[config.bridge]\nenabled = true\ndelivery_policy = \"a\"\n"
       "publish_max_attempts = 2\n",
       "missing field `rpc`"},
      {head, "missing field `bridge`"},
      {head + "[config.bridge]\nenabled = true\ndelivery_policy = \"any\"\n"
              "publish_max_attempts = -1\n",
       "invalid value: integer `-1`, expected u64"},
      {head + "[config]\nbridge = [true]\n",
       "invalid length 1, expected struct ManagedFenwolddBridge with 5 elements"},
      {head + bridge + "bearer_token = \"" + token + "\" garbage\n", "TOML parse error at line"},
      // A hand-written token of the wrong kind is named by its kind alone.
      {head + bridge + "bearer_token = " + numeric_token + "\n",
       "invalid type: integer, expected a string"},
      {head + bridge + "bearer_token = [\"" + token + "\"]\n",
       "invalid type: sequence, expected a string"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    const auto read = parse_managed_settings(row.text);
    ASSERT_FALSE(read.has_value());
    EXPECT_NE(read.error().find(row.reason), std::string::npos) << read.error();
    // Both tokens are looked for in every row. The row with "garbage" is the sharpest case, as its
    // syntax error lies on the very line that holds the token.
    EXPECT_EQ(read.error().find(token), std::string::npos) << read.error();
    EXPECT_EQ(read.error().find(numeric_token), std::string::npos) << read.error();
  }
}

TEST(ManagedSettings, SavingIsOwnerOnlyAndCreatesTheFolder) {
  const TempFolder folder;
  // Three folder levels are missing below the temporary folder, so the save has to create them
  // all.
  const auto path = folder.path() / "state" / "fenwoldd" / "local" / "config.toml";
  ASSERT_TRUE(save_managed_fenwoldd_settings(path, installed_settings()));
  EXPECT_EQ(platform::fs::read_file(path).value(), installed_text);
  EXPECT_EQ(permissions_of(path), 0600u);
  // The mode is loosened on purpose: the second save must set it to 0600 again and not carry over
  // that of the file it replaces.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_TRUE(save_managed_fenwoldd_settings(path, installed_settings()));
  EXPECT_EQ(permissions_of(path), 0600u);

  // The byte 0xff never occurs in valid UTF-8, which TOML text must be, so serialising fails
  // before anything is written.
  auto unwritable = installed_settings();
  unwritable.metadata.name = "\xff";
  const auto refused = save_managed_fenwoldd_settings(path, unwritable);
  ASSERT_FALSE(refused.has_value());
  // rfind with position 0 can match only at the start, so this checks the beginning of the message
  // and leaves the cause after the path open.
  EXPECT_EQ(
      refused.error().message().rfind("serialize managed fenwoldd config " + path.string(), 0), 0u);
  EXPECT_EQ(refused.error().exit_code(), 2);
  // The file from the save before is still there in full, which shows that a refused save leaves
  // the old settings usable.
  EXPECT_EQ(platform::fs::read_file(path).value(), installed_text);
}

TEST(ManagedSettings, AddressesBecomeUrlsAndValuesAreTrimmed) {
  // The rows cover a bare address, white space around it, and addresses whose own scheme is kept.
  const std::pair<std::string, std::string> urls[] = {
      {"127.0.0.1:7070", "http://127.0.0.1:7070"},
      {"  127.0.0.1:7070\t", "http://127.0.0.1:7070"},
      {" https://daemon.local:9 ", "https://daemon.local:9"},
      {"unix://sock", "unix://sock"},
  };
  for (const auto& [addr, url] : urls) {
    EXPECT_EQ(rpc_addr_to_http_url(addr).value(), url);
  }
  // An empty value and one of spaces alone must fail alike, in both functions.
  for (std::string_view blank : {"", "   "}) {
    EXPECT_EQ(rpc_addr_to_http_url(blank).error().message(), "managed rpc addr must not be empty");
    EXPECT_EQ(non_empty_value("metadata.name", blank).error().message(),
              "managed config key `metadata.name` must not be empty");
  }
  // A line end counts as white space too, so a value read with its trailing newline comes out
  // without it.
  EXPECT_EQ(non_empty_value("metadata.name", "  word \n").value(), "word");
}

}  // namespace
}  // namespace fenwold::services::managed
