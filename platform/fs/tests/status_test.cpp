/*
 * Pins down the three answers of path_exists, which are present, missing and could not tell,
 * against is_present, which turns the last two into false. One folder holds a file and links that
 * work, dangle or loop.
 */
#include "fenwold/platform/fs/status.hpp"

#include <string>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/write.hpp"
#include <fenwold/platform/fs/testing/temp_folder.hpp>

namespace fenwold::platform::fs {
namespace {

using fenwold::platform::fs::testing::TempFolder;

TEST(PathExists, OnlyNoSuchFileMeansMissing) {
  const TempFolder folder;
  const auto file = folder.path() / "file";
  ASSERT_TRUE(write_file_atomic(file, std::string_view("x")));
  std::filesystem::create_symlink("file", folder.path() / "to-file");
  std::filesystem::create_symlink("nowhere", folder.path() / "dangling");
  // Each link names the other, so resolving either never reaches a file and the system gives up
  // with an error.
  std::filesystem::create_symlink("loop-b", folder.path() / "loop-a");
  std::filesystem::create_symlink("loop-a", folder.path() / "loop-b");

  EXPECT_EQ(path_exists(file).value(), true);
  EXPECT_EQ(path_exists(folder.path()).value(), true);
  EXPECT_EQ(path_exists(folder.path() / "to-file").value(), true);
  EXPECT_EQ(path_exists(folder.path() / "absent").value(), false);
  // A missing parent also counts as missing, while a parent that is a regular file, as in file /
  // "inside" below, is a failure.
  EXPECT_EQ(path_exists(folder.path() / "absent" / "deeper").value(), false);

  struct Failure {
    std::filesystem::path path;
    std::string message;
  };
  const Failure failures[] = {
      {folder.path() / "dangling", "symbolic link to a missing file"},
      {folder.path() / "loop-a", "Too many levels of symbolic links"},
      {file / "inside", "Not a directory"},
  };
  for (const Failure& failure : failures) {
    const auto exists = path_exists(failure.path);
    ASSERT_FALSE(exists.has_value()) << failure.path;
    EXPECT_EQ(exists.error().step(), FsError::Step::Status);
    EXPECT_EQ(exists.error().message(), failure.message);
    EXPECT_FALSE(exists.error().is_not_found());
    EXPECT_FALSE(is_present(failure.path)) << failure.path;
  }
  EXPECT_TRUE(is_present(folder.path() / "to-file"));
  EXPECT_FALSE(is_present(folder.path() / "absent"));
}

}  // namespace
}  // namespace fenwold::platform::fs
