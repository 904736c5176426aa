#include "fenwold/platform/fs/read.hpp"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/write.hpp"
#include <fenwold/platform/fs/testing/temp_folder.hpp>

namespace fenwold::platform::fs {
namespace {

using fenwold::platform::fs::testing::permissions_of;
using fenwold::platform::fs::testing::ScopedUmask;
using fenwold::platform::fs::testing::TempFolder;

TEST(ReadFile, ReadsFilesLargerThanOneChunk) {
  const TempFolder folder;
  std::string contents(200 * 1024 + 7, 'x');
  contents.back() = 'y';
  ASSERT_TRUE(write_file_atomic(folder.path() / "big", contents));
  EXPECT_EQ(read_file(folder.path() / "big").value(), contents);
}

TEST(ReadFile, AMissingFileIsReportedAsNotFound) {
  const TempFolder folder;
  const auto read = read_file(folder.path() / "absent");
  ASSERT_FALSE(read.has_value());
  EXPECT_TRUE(read.error().is_not_found());
  EXPECT_EQ(read.error().step(), FsError::Step::Open);
}

TEST(ReadableFile, ReadsIntoACallersBufferAndReportsTheSize) {
  const TempFolder folder;
  ASSERT_TRUE(write_file_atomic(folder.path() / "key", std::string_view("abc")));
  auto file = ReadableFile::open(folder.path() / "key");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->size().value(), 3u);
  std::array<std::uint8_t, 8> buffer{};
  EXPECT_EQ(file->read(buffer).value(), 3u);
  EXPECT_EQ(buffer[2], 'c');
}

TEST(ReadFile, AFolderCannotBeRead) {
  const TempFolder folder;
  const auto read = read_file(folder.path());
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().step(), FsError::Step::Read);
  EXPECT_EQ(read.error().message(), "Is a directory");
}

}  // namespace
}  // namespace fenwold::platform::fs
