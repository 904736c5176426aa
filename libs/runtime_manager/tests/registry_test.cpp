/*
 * Pins down how the instance registry is stored as TOML, which files are refused with which
 * message, and how records are added, replaced and removed. The storage tests work on real files
 * in a TempFolder of their own, while the upsert and remove tests stay in memory. The helpers
 * build sample records and their expected text, which have to agree to the byte. Calls that can
 * fail return std::expected, and a test asserts that there is an error before it reads one.
 */
#include "fenwold_runtime_manager/registry.hpp"

#include <string>
#include <vector>

#include <csignal>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"
#include <fenwold/platform/fs/testing/temp_folder.hpp>

namespace fenwold_runtime_manager::registry {
namespace {

namespace fs = fenwold::platform::fs;
using fenwold::platform::fs::testing::TempFolder;
using model::ManagedRuntimeInstallState;
using Kind = FenwoldRuntimeManagerError::Kind;

// The optional fields stay unset, so a record made with fenwoldd, local and the default version is
// saved as exactly the lines of required_keys_text. Change a fixed value here and that text has to
// change with it.
ManagedRuntimeInstanceRecord record(std::string runtime_id, std::string instance_id,
                                    std::string version = "1.0.0") {
  ManagedRuntimeInstanceRecord made;
  made.runtime_id = std::move(runtime_id);
  made.instance_id = std::move(instance_id);
  made.management_mode = "interactive_user_managed";
  made.install_state = ManagedRuntimeInstallState::Configured;
  made.binary_path = "/opt/fenwoldd/bin/fenwoldd";
  made.config_path = "/opt/fenwoldd/config.toml";
  made.logs_path = "/var/log/fenwoldd";
  made.run_path = "/run/fenwoldd";
  made.installed_version = std::move(version);
  return made;
}

std::string read(const std::filesystem::path& path) { return fs::read_file(path).value(); }

// A failed ASSERT_TRUE leaves only this helper: the test is marked as failed but carries on. The
// macro also requires a void function.
void write(const std::filesystem::path& path, std::string_view text) {
  ASSERT_TRUE(fs::write_file_atomic(path, text));
}

std::vector<std::pair<std::string, std::string>> pairs_of(
    const ManagedRuntimeInstanceRegistry& registry) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& item : registry.instances) {
    pairs.emplace_back(item.runtime_id, item.instance_id);
  }
  return pairs;
}

// Exact-text comparisons use these lines, so the key order is checked too: it is the order
// save_registry writes, whatever order the loaded file had.
constexpr std::string_view required_keys_text =
    "runtime_id = \"fenwoldd\"\n"
    "instance_id = \"local\"\n"
    "management_mode = \"interactive_user_managed\"\n"
    "install_state = \"configured\"\n"
    "binary_path = \"/opt/fenwoldd/bin/fenwoldd\"\n"
    "config_path = \"/opt/fenwoldd/config.toml\"\n"
    "logs_path = \"/var/log/fenwoldd\"\n"
    "run_path = \"/run/fenwoldd\"\n"
    "installed_version = \"1.0.0\"\n";

// Each registry is saved, compared with its exact text, then loaded back.
TEST(Registry, RoundTripsByteForByte) {
  ManagedRuntimeInstanceRegistry empty;

  ManagedRuntimeInstanceRegistry one;
  one.instances.push_back(record("fenwoldd", "local"));

  ManagedRuntimeInstanceRegistry several;
  several.schema = "another-schema";
  several.schema_version = 7;
  several.instances.push_back(record("fenwoldd", "local"));
  several.instances.back().health_endpoint = "http://127.0.0.1:7450/";
  several.instances.back().secret_material_ref = "/s/bridge-bearer-token.txt";
  several.instances.back().last_started_at = "2026-12-16T02:00:00.123Z";
  // The timestamps are plain text to the registry, so a value that is no date is saved and loaded
  // unchanged.
  several.instances.back().last_stopped_at = "not a date";
  // Set but empty differs from unset: this is written as an empty notes value and loads as an
  // empty string, while the record in one has no notes line at all.
  several.instances.back().notes = "";
  several.instances.push_back(record("sirl", "default", "2.0"));
  several.instances.back().install_state = ManagedRuntimeInstallState::Failed;

  // An empty list is written as instances = [] right below the version. Otherwise each record gets
  // its own [[instances]] table after a blank line, with the optional keys that are set following
  // the nine required ones.
  const struct {
    const char* name;
    const ManagedRuntimeInstanceRegistry& registry;
    std::string text;
  } cases[] = {
      {"empty", empty,
       "schema = \"fenwold_runtime-instance-registry\"\nschema_version = 1\ninstances = []\n"},
      {"one", one,
       "schema = \"fenwold_runtime-instance-registry\"\nschema_version = 1\n\n[[instances]]\n" +
           std::string(required_keys_text)},
      {"several", several,
       "schema = \"another-schema\"\nschema_version = 7\n\n[[instances]]\n" +
           std::string(required_keys_text) +
           "health_endpoint = \"http://127.0.0.1:7450/\"\n"
           "secret_material_ref = \"/s/bridge-bearer-token.txt\"\n"
           "last_started_at = \"2026-12-16T02:00:00.123Z\"\n"
           "last_stopped_at = \"not a date\"\n"
           "notes = \"\"\n"
           "\n[[instances]]\n"
           "runtime_id = \"sirl\"\n"
           "instance_id = \"default\"\n"
           "management_mode = \"interactive_user_managed\"\n"
           "install_state = \"failed\"\n"
           "binary_path = \"/opt/fenwoldd/bin/fenwoldd\"\n"
           "config_path = \"/opt/fenwoldd/config.toml\"\n"
           "logs_path = \"/var/log/fenwoldd\"\n"
           "run_path = \"/run/fenwoldd\"\n"
           "installed_version = \"2.0\"\n"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const TempFolder folder;
    const auto path = folder.path() / "instances.toml";
    ASSERT_TRUE(save_registry(path, row.registry));
    EXPECT_EQ(read(path), row.text);
    EXPECT_EQ(load_registry(path).value(), row.registry);
  }
}

TEST(Registry, AMissingFileIsTheDefaultRegistryAndStaysMissing) {
  const TempFolder folder;
  // The parent folder is missing as well. Checking for config at the end, not just for the file,
  // shows that loading creates nothing on the way.
  const auto path = folder.path() / "config" / "instances.toml";
  const auto loaded = load_registry(path);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->schema, "fenwold_runtime-instance-registry");
  EXPECT_EQ(loaded->schema_version, 1u);
  EXPECT_TRUE(loaded->instances.empty());
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "config"));
}

TEST(Registry, KeysItDoesNotKnowAreReadPastAndDroppedOnSave) {
  const TempFolder folder;
  const auto path = folder.path() / "instances.toml";
  // Unknown keys stand at the top level, in a table of their own and inside a record, and the
  // known keys are out of their saved order.
  write(path,
        "# an older layout\n"
        "schema = \"fenwold_runtime-instance-registry\"\n"
        "schema_version = 1\n"
        "written_by = \"an older fenwold\"\n"
        "[extra]\nkey = 1\n"
        "[[instances]]\n"
        "installed_version = \"1.0.0\"\n"
        "runtime_id = \"fenwoldd\"\n"
        "later_key = { nested = [1, 2] }\n"
        "instance_id = \"local\"\n"
        "management_mode = \"interactive_user_managed\"\n"
        "install_state = \"configured\"\n"
        "binary_path = \"/opt/fenwoldd/bin/fenwoldd\"\n"
        "config_path = \"/opt/fenwoldd/config.toml\"\n"
        "logs_path = \"/var/log/fenwoldd\"\n"
        "run_path = \"/run/fenwoldd\"\n");
  auto loaded = load_registry(path);
  ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
  EXPECT_EQ(loaded->instances, std::vector{record("fenwoldd", "local")});
  EXPECT_FALSE(loaded->instances[0].notes.has_value());
  // Saving rebuilds the file from the record fields alone, so the comment, written_by, the extra
  // table and later_key are gone and the keys are back in fixed order.
  ASSERT_TRUE(save_registry(path, *loaded));
  EXPECT_EQ(read(path),
            "schema = \"fenwold_runtime-instance-registry\"\nschema_version = 1\n\n"
            "[[instances]]\n" +
                std::string(required_keys_text));
}

TEST(Registry, InlineArrayOfInlineTablesReads) {
  const TempFolder folder;
  const auto path = folder.path() / "instances.toml";
  // A schema version of 0 and empty strings for the paths and the installed version are accepted
  // too: a required key has to be present, not filled.
  write(path,
        "schema = \"s\"\nschema_version = 0\ninstances = [{ runtime_id = \"a\", "
        "instance_id = \"b\", management_mode = \"m\", install_state = \"not_installed\", "
        "binary_path = \"\", config_path = \"\", logs_path = \"\", run_path = \"\", "
        "installed_version = \"\" }]\n");
  const auto loaded = load_registry(path);
  ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
  ASSERT_EQ(loaded->instances.size(), 1u);
  EXPECT_EQ(loaded->instances[0].install_state, ManagedRuntimeInstallState::NotInstalled);
}

// Each text fails the load with RegistryParse; the reason is the reader's.
TEST(Registry, TextsThatAreNoRegistryFailToParse) {
  const std::string head = "schema = \"s\"\nschema_version = 1\n[[instances]]\n";
  // Holds eight of the nine required keys. A case that appends installed_version therefore has a
  // record complete but for the one fault it is about.
  const std::string record_without_version =
      "runtime_id = \"a\"\ninstance_id = \"b\"\nmanagement_mode = \"m\"\n"
      "install_state = \"configured\"\nbinary_path = \"/b\"\nconfig_path = \"/c\"\n"
      "logs_path = \"/l\"\nrun_path = \"/r\"\n";
  // The schema version has to fit an unsigned 32-bit integer: 4294967296 is one more than the
  // largest value, 4294967295, and -1 is below the range. A bare TOML date is refused where quoted
  // text is expected, and is reported as a map.
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"", "missing field `schema`"},
      {"schema = \"s\"\n", "missing field `schema_version`"},
      {"schema = \"s\"\nschema_version = -1\n", "invalid value: integer `-1`, expected u32"},
      {"schema = \"s\"\nschema_version = 4294967296\n",
       "invalid value: integer `4294967296`, expected u32"},
      {"schema = \"s\"\nschema_version = \"1\"\n", "invalid type: string \"1\", expected u32"},
      {"schema = \"s\"\nschema_version = 1.5\n", "expected u32"},
      {"schema = \"s\"\nschema_version = 1\ninstances = 3\n", "expected a sequence"},
      {"schema = \"s\"\nschema_version = 1\ninstances = [3]\n",
       "expected struct ManagedRuntimeInstanceRecord"},
      {head + record_without_version, "missing field `installed_version`"},
      {head + std::string(record_without_version).replace(
                  record_without_version.find("configured"), 10, "running") +
           "installed_version = \"1\"\n",
       "unknown variant `running`"},
      {head + record_without_version + "installed_version = \"1\"\n" +
           "last_started_at = 2026-12-16T02:00:00Z\n",
       "invalid type: map, expected a string"},
      {head + record_without_version + "installed_version = 1\n",
       "invalid type: integer `1`, expected a string"},
      {"schema = [\n", "TOML parse error"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    const TempFolder folder;
    const auto path = folder.path() / "instances.toml";
    write(path, row.text);
    const auto loaded = load_registry(path);
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error().kind(), Kind::RegistryParse);
    const std::string message = loaded.error().message();
    // rfind with start position 0 can match only at the beginning, so a result of 0 means the
    // message starts with this prefix and the full path.
    EXPECT_EQ(message.rfind("parse runtime instance registry " + path.string() + ": ", 0), 0u)
        << message;
    EXPECT_NE(message.find(row.reason), std::string::npos) << message;
  }
}

TEST(Registry, UnreadableFilesFailToRead) {
  const TempFolder folder;
  const auto directory = folder.path() / "instances.toml";
  std::filesystem::create_directory(directory);
  const auto from_directory = load_registry(directory);
  ASSERT_FALSE(from_directory.has_value());
  EXPECT_EQ(from_directory.error().message(),
            "read runtime instance registry " + directory.string() + ": Is a directory");

  const auto latin1 = folder.path() / "latin1.toml";
  // The byte e9 is an accented letter in Latin-1. In UTF-8 it opens a three-byte sequence, which
  // the quote after it cannot continue. The load reports this as a failure to read, not to parse.
  write(latin1, "schema = \"caf\xe9\"\nschema_version = 1\n");
  const auto from_latin1 = load_registry(latin1);
  ASSERT_FALSE(from_latin1.has_value());
  EXPECT_EQ(from_latin1.error().message(), "read runtime instance registry " +
                                               latin1.string() +
                                               ": stream did not contain valid UTF-8");
}

TEST(Registry, SaveCreatesMissingFoldersAndNamesTheOneItCannotCreate) {
  const TempFolder folder;
  const auto deep = folder.path() / "a" / "b" / "instances.toml";
  ASSERT_TRUE(save_registry(deep, {}));
  EXPECT_TRUE(std::filesystem::is_regular_file(deep));

  write(folder.path() / "file", "in the way");
  const auto blocked_parent = folder.path() / "file" / "sub";
  const auto saved = save_registry(blocked_parent / "instances.toml", {});
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error().message(), "create runtime instance registry parent " +
                                         blocked_parent.string() + ": File exists");
}

TEST(Registry, ASaveThatFailsLeavesTheOldFileWhole) {
  const TempFolder folder;
  const auto path = folder.path() / "instances.toml";
  ManagedRuntimeInstanceRegistry old;
  old.instances.push_back(record("fenwoldd", "local"));
  ASSERT_TRUE(save_registry(path, old));
  const std::string before = read(path);

  // The byte ff never occurs in UTF-8, so this path cannot be put into the TOML text. The save
  // gives up with its own error kind and the existing file keeps its content.
  ManagedRuntimeInstanceRegistry not_utf8 = old;
  not_utf8.instances[0].binary_path = std::filesystem::path("/opt/\xff/fenwoldd");
  const auto unserializable = save_registry(path, not_utf8);
  ASSERT_FALSE(unserializable.has_value());
  EXPECT_EQ(unserializable.error().kind(), Kind::RegistrySerialize);
  EXPECT_EQ(unserializable.error().message().rfind("serialize runtime instance registry: ", 0),
            0u);
  EXPECT_EQ(read(path), before);

  // A write cut short (here by a file size limit, which holds for root too)
  // leaves the old file and no temporary sibling.
  ManagedRuntimeInstanceRegistry larger = old;
  larger.instances.push_back(record("sirl", "default"));
  // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
  // signal ignored, the write fails with an ordinary error that save_registry can report.
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit previous_limit {};
  ::getrlimit(RLIMIT_FSIZE, &previous_limit);
  // Copying the old limit keeps its hard part. Only the soft part is lowered, since an
  // unprivileged process could not raise a lowered hard limit again.
  struct rlimit small_limit = previous_limit;
  // The schema and version lines alone take 64 bytes, 45 and 19, so the instance tables no longer
  // fit and the write is cut short.
  small_limit.rlim_cur = 64;
  ::setrlimit(RLIMIT_FSIZE, &small_limit);
  // The limit covers the whole process, so it is in force for this call only. Limit and handler
  // are restored before the assertions, because a failed ASSERT returns from the test and would
  // leave them changed.
  const auto cut_short = save_registry(path, larger);
  ::setrlimit(RLIMIT_FSIZE, &previous_limit);
  std::signal(SIGXFSZ, previous_handler);
  ASSERT_FALSE(cut_short.has_value());
  EXPECT_EQ(cut_short.error().message(),
            "write runtime instance registry " + path.string() + ": File too large");
  EXPECT_EQ(read(path), before);
  // The one entry is instances.toml itself. The count also shows that save_registry leaves no
  // .lock file, which update_registry does.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator{}),
            1);
}

TEST(Registry, UpsertReplacesInPlaceOrAppendsAndSorts) {
  // An existing pair is replaced without sorting, so c, a stays as it is. A new pair sorts the
  // whole list: adding b to c, a gives a, b, c. Ids compare by byte value, so Zeta comes before
  // fenwoldd: Z is 0x5a and f is 0x66.
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> before;
    std::pair<std::string, std::string> upserted;
    std::vector<std::pair<std::string, std::string>> after;
  } cases[] = {
      {"added between", {{"a", "z"}, {"c", "y"}}, {"b", "x"}, {{"a", "z"}, {"b", "x"}, {"c", "y"}}},
      {"replaced where it stands in an unsorted list",
       {{"c", "y"}, {"a", "z"}},
       {"c", "y"},
       {{"c", "y"}, {"a", "z"}}},
      {"adding sorts an unsorted list",
       {{"c", "y"}, {"a", "z"}},
       {"b", "x"},
       {{"a", "z"}, {"b", "x"}, {"c", "y"}}},
      {"byte order: upper case first, a prefix before longer ids",
       {{"fenwoldd", "local"}, {"fenwoldd2", "a"}},
       {"Zeta", "a"},
       {{"Zeta", "a"}, {"fenwoldd", "local"}, {"fenwoldd2", "a"}}},
      {"instance ids order within a runtime",
       {{"ulvo", "default"}},
       {"fenwoldd", "local"},
       {{"fenwoldd", "local"}, {"ulvo", "default"}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    ManagedRuntimeInstanceRegistry registry;
    for (const auto& [runtime_id, instance_id] : row.before) {
      registry.instances.push_back(record(runtime_id, instance_id));
    }
    upsert_instance(registry, record(row.upserted.first, row.upserted.second, "9.9"));
    EXPECT_EQ(pairs_of(registry), row.after);
  }
}

TEST(Registry, UpsertAndRemoveTakeTheFirstOfTwoEqualPairs) {
  ManagedRuntimeInstanceRegistry registry;
  registry.instances = {record("b", "x", "first"), record("b", "x", "second"),
                        record("a", "y")};
  upsert_instance(registry, record("b", "x", "replaced"));
  EXPECT_EQ(registry.instances[0].installed_version, "replaced");
  EXPECT_EQ(registry.instances[1].installed_version, "second");

  // A new pair triggers the sort. The equal b, x records move from places 0 and 1 to 2 and 3 and
  // have to keep their order, or the removal below would take the other one.
  upsert_instance(registry, record("a", "a"));
  EXPECT_EQ(pairs_of(registry), (std::vector<std::pair<std::string, std::string>>{
                                    {"a", "a"}, {"a", "y"}, {"b", "x"}, {"b", "x"}}));
  EXPECT_EQ(registry.instances[2].installed_version, "replaced");  // stable

  const auto removed = remove_instance(registry, "b", "x");
  ASSERT_TRUE(removed.has_value());
  EXPECT_EQ(removed->installed_version, "replaced");
  EXPECT_EQ(registry.instances.back().installed_version, "second");

  const auto before = registry;
  // Ids are case-sensitive: X does not match the remaining x. Without a match the result is empty
  // and the registry is untouched.
  EXPECT_FALSE(remove_instance(registry, "b", "X").has_value());
  EXPECT_EQ(registry, before);
}

TEST(Registry, UpdateSavesTheChangeOrNothingWhenTheChangeFails) {
  const TempFolder folder;
  const auto path = folder.path() / "config" / "instances.toml";
  // There is no file yet, so the change is applied to the default registry. On success
  // update_registry returns the registry as saved, which the load below confirms.
  const auto added = update_registry(path, [](ManagedRuntimeInstanceRegistry& registry) {
    upsert_instance(registry, record("fenwoldd", "local"));
    return std::expected<void, FenwoldRuntimeManagerError>{};
  });
  ASSERT_TRUE(added.has_value()) << added.error().message();
  EXPECT_EQ(load_registry(path).value(), *added);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "config" / "instances.toml.lock"));

  const std::string before = read(path);
  const FenwoldRuntimeManagerError refusal(Kind::ModeNotFound, {"nope"});
  const auto refused = update_registry(
      path, [&](ManagedRuntimeInstanceRegistry& registry)
                -> std::expected<void, FenwoldRuntimeManagerError> {
        // Emptying the list before refusing makes a wrongful save visible: the file would lose its
        // record. The refusal itself comes back unchanged as the error.
        registry.instances.clear();
        return std::unexpected(refusal);
      });
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), refusal);
  EXPECT_EQ(read(path), before);
}

}  // namespace
}  // namespace fenwold_runtime_manager::registry
