#include "fenwold/platform/fs/output_file.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/file_descriptor.hpp"
#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/fs/testing/temp_folder.hpp"

namespace fenwold::platform::fs {
namespace {

using fenwold::platform::fs::testing::names_in;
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

// A file streamed in pieces gets every piece in order, however they fall
// against the buffer, and only once the stream is finished: one released
// before that leaves the file as it was and nothing beside it.
TEST(OpenOutputFile, AFileTakesTheStreamedPiecesOnlyWhenFinished) {
  const TempFolder folder;
  const auto target = folder.path() / "backup.json";
  ASSERT_TRUE(write_output_file(target, "old"));
  const std::string pieces[] = {"a", std::string(70000, 'b'), "c", std::string(65534, 'd'),
                                "ee", std::string(65536, 'f'), "g"};
  {
    auto abandoned = open_output_file(target);
    ASSERT_TRUE(abandoned.has_value());
    for (const std::string& piece : pieces) {
      ASSERT_TRUE(abandoned->write(piece).has_value());
    }
  }
  EXPECT_EQ(read_file(target).value(), "old");
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"backup.json"});

  auto stream = open_output_file(target);
  ASSERT_TRUE(stream.has_value());
  std::string whole;
  for (const std::string& piece : pieces) {
    ASSERT_TRUE(stream->write(piece).has_value());
    whole += piece;
  }
  EXPECT_EQ(stream->size(), whole.size());
  EXPECT_EQ(stream->finish(), OutputKind::File);
  EXPECT_EQ(read_file(target).value(), whole);
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"backup.json"});
}

// A device that refuses the bytes fails the write that reaches it.
TEST(OpenOutputFile, AStreamThatCannotTakeTheBytesFailsItsWrite) {
  auto stream = open_output_file("/dev/full");
  ASSERT_TRUE(stream.has_value()) << stream.error().message();
  EXPECT_TRUE(stream->write("small").has_value());  // still in the buffer
  const auto refused = stream->write(std::string(1 << 17, 'x'));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().message(), "No space left on device");
}

// What is in the file open as `descriptor`, read from its start.
std::string contents_of(int descriptor) {
  std::string text(4096, '\0');
  const ssize_t count = ::pread(descriptor, text.data(), text.size(), 0);
  text.resize(count < 0 ? 0 : static_cast<std::size_t>(count));
  return text;
}

// A path that names one of the process's descriptors is written through
// it: into the file it has open, appended when it was opened so, and
// without a file appearing at the name behind the /proc link, even when
// that file was renamed or deleted.
TEST(WriteOutputFile, ADescriptorsPathIsWrittenThroughTheDescriptor) {
  const TempFolder folder;
  const auto log = folder.path() / "app.log";
  const auto link = folder.path() / "to-descriptor";
  struct Case {
    std::string name;
    std::function<std::string(int)> path;  // for the descriptor
    bool deleted;
  };
  const Case cases[] = {
      {"/dev/fd", [](int fd) { return "/dev/fd/" + std::to_string(fd); }, false},
      {"/proc/self/fd", [](int fd) { return "/proc/self/fd/" + std::to_string(fd); }, false},
      {"/proc/pid/fd",
       [](int fd) { return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd); },
       false},
      {"/proc/thread-self/fd",
       [](int fd) { return "/proc/thread-self/fd/" + std::to_string(fd); }, false},
      {"a link to /dev/fd",
       [&](int fd) {
         std::filesystem::remove(link);
         std::filesystem::create_symlink("/dev/fd/" + std::to_string(fd), link);
         return link.string();
       },
       false},
      {"a deleted file", [](int fd) { return "/dev/fd/" + std::to_string(fd); }, true},
  };
  for (const Case& c : cases) {
    std::ofstream(log) << "earlier\n";
    const int descriptor = ::open(log.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    const FileDescriptor open_log(descriptor);
    if (c.deleted) {
      std::filesystem::remove(log);
    }
    const auto written = write_output_file(c.path(descriptor), "export\n");
    ASSERT_TRUE(written.has_value()) << c.name << ": " << written.error().message();
    EXPECT_EQ(*written, OutputKind::Stream) << c.name;
    EXPECT_EQ(contents_of(descriptor), "earlier\nexport\n") << c.name;
    std::vector<std::string> expected;
    if (!c.deleted) expected.push_back("app.log");
    if (std::filesystem::is_symlink(link)) expected.push_back("to-descriptor");
    EXPECT_EQ(names_in(folder.path()), expected) << c.name;
  }
}

TEST(WriteOutputFile, ADescriptorThatIsNotOpenIsAnError) {
  const TempFolder folder;
  const int descriptor = ::open(folder.path().c_str(), O_RDONLY | O_CLOEXEC);
  ::close(descriptor);
  const auto written = write_output_file("/dev/fd/" + std::to_string(descriptor), "text");
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().message(), "Bad file descriptor");
}

// In a sticky folder anyone may write to, another user's link is followed
// only where the kernel would follow it: when the caller or the folder's
// owner owns it.
TEST(WriteOutputFile, ALinkInAStickySharedFolderIsFollowedOnlyForItsOwners) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "giving a link to another user needs root";
  }
  constexpr uid_t other = 1234;
  struct Case {
    std::string name;
    mode_t folder_mode;
    uid_t folder_owner;
    uid_t link_owner;
    bool followed;
  };
  const Case cases[] = {
      {"another's link in a sticky shared folder", 01777, 0, other, false},
      {"the caller's link there", 01777, 0, 0, true},
      {"the folder owner's link there", 01777, other, other, true},
      {"another's link in a shared folder that is not sticky", 0777, 0, other, true},
      {"another's link in a sticky folder only its owner writes", 01755, 0, other, true},
  };
  for (const Case& c : cases) {
    const TempFolder folder;
    const auto victim = folder.path() / "victim";
    std::ofstream(victim) << "kept";
    const auto shared = folder.path() / "shared";
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), c.folder_owner, 0), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.folder_mode), 0);
    const auto link = shared / "b.json";
    std::filesystem::create_symlink(victim, link);
    ASSERT_EQ(::lchown(link.c_str(), c.link_owner, 0), 0);

    using Write = std::function<std::expected<void, FsError>()>;
    const Write writes[] = {
        [&]() -> std::expected<void, FsError> {
          auto written = write_output_file(link, "new");
          if (!written) return std::unexpected(written.error());
          return {};
        },
        [&] { return write_file_atomic(link, std::string_view("new")); }};
    for (const Write& write : writes) {
      const auto written = write();
      EXPECT_EQ(written.has_value(), c.followed) << c.name;
      if (!c.followed) {
        ASSERT_FALSE(written.has_value());
        EXPECT_EQ(written.error().message(), "Permission denied") << c.name;
        EXPECT_EQ(read_file(victim).value(), "kept") << c.name;
      } else {
        EXPECT_EQ(read_file(victim).value(), "new") << c.name;
      }
      EXPECT_EQ(names_in(shared), std::vector<std::string>{"b.json"}) << c.name;
      EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.name;
    }
  }
}

}  // namespace
}  // namespace fenwold::platform::fs
