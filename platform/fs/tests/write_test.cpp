#include "fenwold/platform/fs/write.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/testing/mode_watch.hpp"
#include <fenwold/platform/fs/testing/temp_folder.hpp>

namespace fenwold::platform::fs {
namespace {

using fenwold::platform::fs::testing::permissions_of;
using fenwold::platform::fs::testing::ScopedUmask;
using fenwold::platform::fs::testing::TempFolder;

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WriteFileAtomic, ReplacesTheWholeFileAndLeavesNoTemporaryFile) {
  const TempFolder folder;
  const auto target = folder.path() / "state.json";
  ASSERT_TRUE(write_file_atomic(target, std::string_view("a longer first text")));
  ASSERT_TRUE(write_file_atomic(target, std::string_view("short")));
  EXPECT_EQ(read_file(target).value(), "short");
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"state.json"});
}

TEST(WriteFileAtomic, WithoutAModeTheUmaskApplies) {
  const ScopedUmask umask(022);
  const TempFolder folder;
  const auto target = folder.path() / "state.json";
  ASSERT_TRUE(write_file_atomic(target, std::string_view("{}")));
  EXPECT_EQ(permissions_of(target), 0644u);
}

TEST(WriteFileAtomic, AFailedRenameLeavesTheTargetAndNoTemporaryFile) {
  const TempFolder folder;
  const auto target = folder.path() / "taken";
  std::filesystem::create_directory(target);
  std::filesystem::create_directory(target / "inside");
  const auto written = write_file_atomic(target, std::string_view("x"));
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().step(), FsError::Step::Rename);
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"taken"});
  EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
}

TEST(WriteFileAtomic, AMissingFolderIsReportedAsNotFound) {
  const TempFolder folder;
  const auto written =
      write_file_atomic(folder.path() / "absent" / "file", std::string_view("x"));
  ASSERT_FALSE(written.has_value());
  EXPECT_TRUE(written.error().is_not_found());
  EXPECT_EQ(written.error().message(), "No such file or directory");
}

// A link to the file is kept: what it leads to is rewritten, with the mode
// asked for, and a temporary file is made beside the target only.
TEST(WriteFileAtomic, WritesThroughLinksToTheFileTheyLeadTo) {
  const TempFolder folder;
  const auto real_folder = folder.path() / "real";
  std::filesystem::create_directory(real_folder);
  const auto real = real_folder / "store.json";
  ASSERT_TRUE(write_file_atomic(real, std::string_view("old")));
  std::filesystem::create_symlink(real, folder.path() / "absolute");
  std::filesystem::create_symlink("real/store.json", folder.path() / "relative");
  std::filesystem::create_symlink("relative", folder.path() / "chain");
  for (const char* name : {"absolute", "relative", "chain"}) {
    const auto link = folder.path() / name;
    ASSERT_TRUE(write_file_atomic(link, std::string_view(name), 0600)) << name;
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << name;
    EXPECT_EQ(read_file(real).value(), name);
    EXPECT_EQ(permissions_of(real), 0600u);
  }
  EXPECT_EQ(names_in(real_folder), std::vector<std::string>{"store.json"});
}

TEST(WriteFileAtomic, ALoopOfLinksIsAnError) {
  const TempFolder folder;
  std::filesystem::create_symlink("b", folder.path() / "a");
  std::filesystem::create_symlink("a", folder.path() / "b");
  const auto written = write_file_atomic(folder.path() / "a", std::string_view("x"));
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().step(), FsError::Step::Status);
  EXPECT_EQ(written.error().message(), "Too many levels of symbolic links");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "a"));
}

TEST(RewriteFileAtomic, KeepsTheModeOfTheFileItReplaces) {
  const ScopedUmask umask(022);
  const TempFolder folder;
  const auto target = folder.path() / "draft.toml";
  ASSERT_TRUE(rewrite_file_atomic(target, "first"));
  EXPECT_EQ(permissions_of(target), 0644u);
  std::filesystem::permissions(target, std::filesystem::perms(0640));
  ASSERT_TRUE(rewrite_file_atomic(target, "second"));
  EXPECT_EQ(permissions_of(target), 0640u);
  EXPECT_EQ(read_file(target).value(), "second");
}

TEST(WriteSecretFile, IsOwnerOnlyFromItsFirstByteWhateverTheUmask) {
  const ScopedUmask umask(0);
  const TempFolder folder;
  const auto target = folder.path() / "token.txt";
  {
    testing::ModeWatch watch(folder.path());
    ASSERT_TRUE(write_secret_file(target, std::string_view("secret")));
    ASSERT_TRUE(write_secret_file(target, std::string_view("secret again")));
    watch.stop();
    const auto seen = watch.file_modes();
    EXPECT_FALSE(seen.empty());
    for (const auto& [path, mode] : seen) {
      EXPECT_EQ(mode, 0600u) << path;
    }
  }
  EXPECT_EQ(permissions_of(target), 0600u);
  EXPECT_EQ(read_file(target).value(), "secret again");
}

TEST(ModeWatch, ReportsTheModesOfWhatAppears) {
  const ScopedUmask umask(022);
  const TempFolder folder;
  const auto target = folder.path() / "plain";
  testing::ModeWatch watch(folder.path());
  ASSERT_TRUE(write_file_atomic(target, std::string_view("not secret")));
  watch.stop();
  EXPECT_EQ(watch.file_modes().at(target.string()), 0644u);
}

TEST(WriteSecretFile, ReplacesALinkRatherThanWritingThroughIt) {
  const TempFolder folder;
  const auto elsewhere = folder.path() / "elsewhere";
  ASSERT_TRUE(write_file_atomic(elsewhere, std::string_view("untouched")));
  const auto target = folder.path() / "secret";
  std::filesystem::create_symlink(elsewhere, target);
  ASSERT_TRUE(write_secret_file(target, std::string_view("secret")));
  EXPECT_FALSE(std::filesystem::is_symlink(target));
  EXPECT_EQ(read_file(elsewhere).value(), "untouched");
  EXPECT_EQ(read_file(target).value(), "secret");
}

TEST(CreateFileExclusive, CreatesOnceAndNeverReplaces) {
  const ScopedUmask umask(0);
  const TempFolder folder;
  const auto target = folder.path() / ".vault.key";
  const std::vector<std::uint8_t> first(32, 1);
  const std::vector<std::uint8_t> second(32, 2);
  EXPECT_EQ(create_file_exclusive(target, first, 0600).value(),
            CreateOutcome::Created);
  EXPECT_EQ(create_file_exclusive(target, second, 0600).value(),
            CreateOutcome::AlreadyExists);
  EXPECT_EQ(read_file(target).value(), std::string(32, '\x01'));
  EXPECT_EQ(permissions_of(target), 0600u);
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{".vault.key"});
}

TEST(CreateFileExclusive, ADanglingLinkCountsAsExisting) {
  const TempFolder folder;
  const auto target = folder.path() / "key";
  std::filesystem::create_symlink(folder.path() / "nowhere", target);
  EXPECT_EQ(create_file_exclusive(target, std::vector<std::uint8_t>(32), 0600)
                .value(),
            CreateOutcome::AlreadyExists);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "nowhere"));
}

TEST(CreateFileExclusive, WithoutAModeTakesTheUmasksWidth) {
  const ScopedUmask umask(027);
  const TempFolder folder;
  const auto target = folder.path() / "draft.toml";
  EXPECT_EQ(create_file_exclusive(target, std::vector<std::uint8_t>(4, 'x'), std::nullopt)
                .value(),
            CreateOutcome::Created);
  EXPECT_EQ(permissions_of(target), 0640u);
}

TEST(CreateDirectories, GivesNewFoldersTheModeAndLeavesExistingOnes) {
  const ScopedUmask umask(0);
  const TempFolder folder;
  std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
  const auto deep = folder.path() / "a" / "b" / "c";
  ASSERT_TRUE(create_directories(deep, secret_directory_mode));
  ASSERT_TRUE(create_directories(deep, secret_directory_mode));
  EXPECT_EQ(permissions_of(folder.path()), 0755u);
  EXPECT_EQ(permissions_of(folder.path() / "a"), 0700u);
  EXPECT_EQ(permissions_of(deep), 0700u);
}

TEST(CreateDirectories, NewFoldersAreNeverWritableByOthers) {
  const ScopedUmask umask(0);
  const TempFolder folder;
  const auto deep = folder.path() / "a" / "b";
  ASSERT_TRUE(create_directories(deep, 0777));
  EXPECT_EQ(permissions_of(folder.path() / "a"), 0755u);
  EXPECT_EQ(permissions_of(deep), 0755u);
}

TEST(CreateDirectories, AFileInTheWayIsAnError) {
  const TempFolder folder;
  ASSERT_TRUE(write_file_atomic(folder.path() / "file", std::string_view("")));
  const auto created =
      create_directories(folder.path() / "file" / "sub", secret_directory_mode);
  ASSERT_FALSE(created.has_value());
  EXPECT_EQ(created.error().step(), FsError::Step::CreateDirectory);
  EXPECT_EQ(created.error().message(), "File exists");
}

TEST(RemoveFile, AMissingFileIsReportedAsNotFound) {
  const TempFolder folder;
  const auto removed = remove_file(folder.path() / "absent");
  ASSERT_FALSE(removed.has_value());
  EXPECT_TRUE(removed.error().is_not_found());
}

}  // namespace
}  // namespace fenwold::platform::fs
