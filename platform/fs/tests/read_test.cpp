/*
 * Checks whole-file reads and reads into a caller's buffer, first on ordinary content and then on
 * what must be refused. Refusals are told apart by the step that failed as well as by the message:
 * special files stop at Open, while folders and oversized files get as far as Read.
 */
#include "fenwold/platform/fs/read.hpp"

#include <array>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/write.hpp"
#include <fenwold/platform/fs/testing/temp_folder.hpp>

namespace fenwold::platform::fs {
namespace {

using fenwold::platform::fs::testing::TempFolder;

TEST(ReadFile, ReadsFilesLargerThanOneChunk) {
  const TempFolder folder;
  // This makes 204,807 bytes, an odd number, so any even chunk size leaves a short last piece. The
  // different final byte shows that this tail arrives in its place.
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
  // The buffer is larger than the file, so the result must be the 3 bytes read and not the 8 there
  // is room for.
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

// A FIFO would wait for a writer and a device never ends: both are refused
// at once, whether named directly or through a link.
TEST(ReadFile, OnlyRegularFilesAreRead) {
  const TempFolder folder;
  const auto fifo = folder.path() / "fifo";
  // Nothing ever opens this FIFO for writing, so an ordinary blocking open for reading would hang
  // the test here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto to_zero = folder.path() / "zero";
  std::filesystem::create_symlink("/dev/zero", to_zero);
  const auto to_fifo = folder.path() / "to-fifo";
  std::filesystem::create_symlink(fifo, to_fifo);
  for (const std::filesystem::path& path : {fifo, to_zero, to_fifo,
                                            std::filesystem::path("/dev/null")}) {
    const auto read = read_file(path);
    ASSERT_FALSE(read.has_value()) << path;
    EXPECT_EQ(read.error().step(), FsError::Step::Open) << path;
    EXPECT_EQ(read.error().message(), "not a regular file") << path;
    EXPECT_FALSE(ReadableFile::open(path).has_value()) << path;
  }

  const auto to_file = folder.path() / "to-file";
  ASSERT_TRUE(write_file_atomic(folder.path() / "file", std::string_view("text")));
  // A relative target is resolved from the link's own folder, not from the working directory.
  std::filesystem::create_symlink("file", to_file);
  EXPECT_EQ(read_file(to_file).value(), "text");
}

TEST(ReadFile, ALinkToNothingIsNotAMissingFile) {
  const TempFolder folder;
  const auto link = folder.path() / "link";
  // The link itself exists, so the caller must be able to tell this from a path where nothing is,
  // which is_not_found reports.
  std::filesystem::create_symlink(folder.path() / "nowhere", link);
  const auto read = read_file(link);
  ASSERT_FALSE(read.has_value());
  EXPECT_FALSE(read.error().is_not_found());
  EXPECT_EQ(read.error().message(), "symbolic link to a missing file");
}

TEST(ReadFile, FilesLargerThanTheLimitAreRefused) {
  const TempFolder folder;
  // Growing the empty file with resize_file leaves a hole that reads as zeros, so large sizes need
  // no large write. The lambda returns void, as ASSERT_TRUE requires.
  const auto sparse_file = [&](std::string_view name, std::size_t size) {
    const auto path = folder.path() / name;
    ASSERT_TRUE(write_file_atomic(path, std::string_view("")));
    std::filesystem::resize_file(path, size);
  };
  const auto at_limit = folder.path() / "at-limit";
  const auto beyond = folder.path() / "beyond";
  sparse_file("at-limit", max_read_size);
  // The limit is inclusive: exactly max_read_size bytes are read, and a single byte more is
  // refused.
  sparse_file("beyond", max_read_size + 1);
  EXPECT_EQ(read_file(at_limit).value().size(), max_read_size);
  const auto read = read_file(beyond);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().step(), FsError::Step::Read);
  EXPECT_EQ(read.error().message(), "file is larger than 16 MiB");
}

// Files of the system that report no size are still read to their end.
TEST(ReadFile, AFileWithoutASizeIsReadToItsEnd) {
  // Files under /proc report a size of 0, so a reader that trusted the size would return an empty
  // text here.
  const auto read = read_file("/proc/self/status");
  ASSERT_TRUE(read.has_value());
  EXPECT_NE(read->find("Pid:"), std::string::npos);
}

}  // namespace
}  // namespace fenwold::platform::fs
