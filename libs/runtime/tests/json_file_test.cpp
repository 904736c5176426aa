/*
 * Checks loading, creating and saving JSON files through a small record type, each test in its own
 * temporary folder. The tests compare the exact bytes, file mode and error text, and then list the
 * folder to show that no temporary file stays behind. Two of them force a save to fail, one at the
 * final rename and one during the write, and check that what stood at the target path survives.
 */
#include "fenwold_runtime/json_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/testing/temp_folder.hpp"
#include "fenwold/platform/json/record.hpp"

namespace fenwold_runtime::json_file {
namespace {

struct TestStore {
  std::string name;
  std::vector<std::string> accounts;
  friend bool operator==(const TestStore&, const TestStore&) = default;
};

}  // namespace
}  // namespace fenwold_runtime::json_file

// A specialization has to be declared in a namespace that encloses the template and before the
// first use that would instantiate it, so the test's namespaces close here and reopen below.
template <>
struct fenwold::platform::json::RecordSchema<fenwold_runtime::json_file::TestStore> {
  using T = fenwold_runtime::json_file::TestStore;
  static constexpr std::string_view name = "TestStore";
  // The order of the fields is the order in the saved text, which the tests compare byte for byte.
  static constexpr FieldList fields{field("name", &T::name), field("accounts", &T::accounts)};
};

namespace fenwold_runtime::json_file {
namespace {

namespace fs = std::filesystem;

class JsonFileTest : public ::testing::Test {
 protected:
  // A failed read becomes a marker text, so the comparison in the test fails visibly instead of
  // dereferencing an error.
  std::string read(const fs::path& path) const {
    auto text = fenwold::platform::fs::read_file(path);
    return text ? *text : "<unreadable>";
  }

  // Names in `folder` other than `keep`, such as leftover temporary files.
  std::vector<std::string> others(const fs::path& folder, const std::string& keep) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename() != keep) {
        names.push_back(entry.path().filename().string());
      }
    }
    return names;
  }

  // The mask keeps the set-id and sticky bits along with the permissions. If stat fails, the
  // zeroed struct gives mode 0, which matches no expected mode.
  static mode_t mode_of(const fs::path& path) {
    struct stat metadata {};
    ::stat(path.c_str(), &metadata);
    return metadata.st_mode & 07777;
  }

  // Must stay declared before root_, which is initialised from it.
  fenwold::platform::fs::testing::TempFolder temp_;
  const fs::path root_ = temp_.path();
};

const TestStore sample{"main", {"alice", "bob"}};

TEST_F(JsonFileTest, LoadReportsAMissingFileAndABadDocument) {
  const fs::path missing = root_ / "missing.json";
  const auto absent = JsonFile<TestStore>::load(missing);
  ASSERT_FALSE(absent.has_value());
  EXPECT_EQ(absent.error().kind(), RuntimeJsonError::Kind::NotFound);
  EXPECT_EQ(absent.error().message(), "JSON file does not exist at " + missing.string());

  // The first object fills columns 1 to 26 and a space column 27, so the second object starts at
  // column 28, where the error must point. atomic_write_json accepts this text, so it does not
  // check what it is given.
  const fs::path doubled = root_ / "doubled.json";
  ASSERT_TRUE(atomic_write_json(doubled, R"({"name":"a","accounts":[]} {"name":"b"})",
                                std::nullopt));
  const auto two_values = JsonFile<TestStore>::load(doubled);
  ASSERT_FALSE(two_values.has_value());
  EXPECT_EQ(two_values.error().message(), "Failed to parse JSON at " + doubled.string() +
                                              ": trailing characters at line 1 column 28");

  // A folder exists but cannot be read as a file, so the kind is FileParse and not NotFound.
  const auto folder = JsonFile<TestStore>::load(root_);
  ASSERT_FALSE(folder.has_value());
  EXPECT_EQ(folder.error().kind(), RuntimeJsonError::Kind::FileParse);
}

TEST_F(JsonFileTest, LoadOrCreateSavesTheInitialValueOnceCompactAndOwnerOnly) {
  // Neither parent folder exists yet, so creating them is part of what is tested.
  const fs::path path = root_ / "nested" / "deeper" / "store.json";
  int calls = 0;
  auto make = [&] {
    ++calls;
    return sample;
  };
  const auto created = JsonFile<TestStore>::load_or_create_with(path, make);
  ASSERT_TRUE(created.has_value()) << created.error().message();
  EXPECT_EQ(created->value(), sample);
  EXPECT_EQ(read(path), R"({"name":"main","accounts":["alice","bob"]})");
  EXPECT_EQ(mode_of(path), 0600);

  // The file exists now, so the value must come from disk; calls staying at 1 shows that make did
  // not run again.
  const auto loaded = JsonFile<TestStore>::load_or_create_with(path, make);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->value(), sample);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(others(path.parent_path(), "store.json").empty());
}

TEST_F(JsonFileTest, SavesPrettyWithTheOwnersMode) {
  JsonFile<TestStore> file(sample, root_ / "pretty.json");
  file.set_pretty(true);
  // Differs from the 0600 that a file gets by default, so the check shows that the chosen mode is
  // applied.
  file.set_mode(0640);
  ASSERT_TRUE(file.save());
  EXPECT_EQ(read(file.path()),
            "{\n  \"name\": \"main\",\n  \"accounts\": [\n    \"alice\",\n    \"bob\"\n  ]\n}");
  EXPECT_EQ(mode_of(file.path()), 0640);
}

TEST_F(JsonFileTest, AFailedRenameLeavesNoTemporaryFile) {
  const fs::path target = root_ / "occupied";
  // A file cannot be renamed over a directory, so the write gets as far as its last step and fails
  // there with Persist. The inner folder lets the test see that the target was left alone.
  fs::create_directories(target / "inside");
  const auto written = atomic_write_json(target, "{}", std::nullopt);
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().kind(), RuntimeJsonError::Kind::Persist);
  EXPECT_TRUE(written.error().message().starts_with(
      "Failed to persist JSON file to disk: failed to persist temporary file: "))
      << written.error().message();
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  EXPECT_TRUE(others(root_, "occupied").empty());
}

TEST_F(JsonFileTest, AWriteThatFailsMidwayKeepsTheOldFileWhole) {
  const fs::path path = root_ / "store.json";
  ASSERT_TRUE(JsonFile<TestStore>(sample, path).save());
  const std::string before = read(path);

  // A file-size limit below the new content makes the write itself fail.
  std::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write past the limit returns EFBIG, whose text is "File too large",
  // instead of ending the process.
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards. The 42 bytes of
  // the sample would fit in 64; the hundred names below need over 2000.
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const TestStore large{"main", std::vector<std::string>(100, "a-long-account-name")};
  const auto written = JsonFile<TestStore>(large, path).save();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // Limit and signal go back before the checks, because a failing ASSERT leaves the function at
  // once and later tests in this process would inherit the small limit.
  std::signal(SIGXFSZ, SIG_DFL);

  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().kind(), RuntimeJsonError::Kind::Io);
  EXPECT_EQ(written.error().message(), "I/O error during JSON write: File too large");
  EXPECT_EQ(read(path), before);
  EXPECT_TRUE(others(root_, "store.json").empty());
}

}  // namespace
}  // namespace fenwold_runtime::json_file
