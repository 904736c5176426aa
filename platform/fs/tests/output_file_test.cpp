#include "fenwold/platform/fs/output_file.hpp"

#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/testing/temp_folder.hpp"

namespace fenwold::platform::fs {
namespace {

using fenwold::platform::fs::testing::permissions_of;
using fenwold::platform::fs::testing::ScopedUmask;
using fenwold::platform::fs::testing::TempFolder;

std::filesystem::file_type kind_of(const std::filesystem::path& path) {
  return std::filesystem::symlink_status(path).type();
}

// More than a pipe holds, so the writer has to wait for its reader.
const std::string long_text(1 << 20, 'b');

TEST(WriteOutputFile, AFifoGetsTheWholeTextAndStaysAFifo) {
  const TempFolder folder;
  const auto fifo = folder.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] {
    const int descriptor = ::open(fifo.c_str(), O_RDONLY);
    char buffer[4096];
    for (ssize_t count; (count = ::read(descriptor, buffer, sizeof buffer)) > 0;) {
      received.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
  });
  EXPECT_TRUE(write_output_file(fifo, long_text));
  reader.join();
  EXPECT_EQ(received, long_text);
  EXPECT_EQ(kind_of(fifo), std::filesystem::file_type::fifo);
}

// A device the test makes itself, one that swallows what it is given.
TEST(WriteOutputFile, ACharacterDeviceIsWrittenAndStaysADevice) {
  const TempFolder folder;
  const auto device = folder.path() / "null";
  if (::geteuid() != 0 || ::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
    GTEST_SKIP() << "making a device needs root";
  }
  EXPECT_TRUE(write_output_file(device, long_text));
  EXPECT_EQ(kind_of(device), std::filesystem::file_type::character);
  EXPECT_EQ(std::filesystem::directory_iterator(folder.path())->path(), device);
}

TEST(WriteOutputFile, AFolderIsAnErrorAndLeftAsItWas) {
  const TempFolder folder;
  const auto inside = folder.path() / "out" / "kept";
  std::filesystem::create_directories(inside);
  const auto written = write_output_file(folder.path() / "out", "text");
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().message(), "Is a directory");
  EXPECT_TRUE(std::filesystem::is_directory(inside));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// A regular file is replaced whole, never written over in place, and keeps
// the mode its owner gave it; a new one takes the umask's.
TEST(WriteOutputFile, ARegularFileIsReplacedKeepingItsMode) {
  const ScopedUmask umask(022);
  const TempFolder folder;
  const auto kept = folder.path() / "backup.json";
  ASSERT_TRUE(write_output_file(kept, long_text));
  ::chmod(kept.c_str(), 0600);
  struct stat before {};
  ::stat(kept.c_str(), &before);
  ASSERT_TRUE(write_output_file(kept, "short"));
  struct stat after {};
  ::stat(kept.c_str(), &after);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(read_file(kept).value(), "short");
  EXPECT_EQ(permissions_of(kept), 0600u);
  const auto fresh = folder.path() / "fresh.json";
  ASSERT_TRUE(write_output_file(fresh, "new"));
  EXPECT_EQ(permissions_of(fresh), 0644u);
}

}  // namespace
}  // namespace fenwold::platform::fs
