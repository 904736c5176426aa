/*
 * Checks which files read_secret_file agrees to read and how it words a refusal. The fixture lays
 * out a secrets root with a token folder, and beside it a folder outside that root. Tests put real
 * files, links and a pipe there and compare the full error text, so a path refused for the wrong
 * reason fails too.
 */
#include "fenwold_runtime_manager/secret_file.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "fenwold/platform/fs/write.hpp"
#include <fenwold/platform/fs/testing/temp_folder.hpp>

namespace fenwold_runtime_manager::lifecycle {
namespace {

namespace fs = fenwold::platform::fs;
using fenwold::platform::fs::testing::TempFolder;

class SecretFile : public ::testing::Test {
 protected:
  SecretFile() {
    std::filesystem::create_directories(token_.parent_path());
    std::filesystem::create_directories(outside_);
  }

  void write(const std::filesystem::path& path, std::string_view text) {
    ASSERT_TRUE(fs::write_secret_file(path, text));
  }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. If the read
  // succeeds after all, the returned word matches no expected message, and error() is not called
  // on a value.
  std::string failure(const std::filesystem::path& path) {
    auto read = read_secret_file(path, root_);
    EXPECT_FALSE(read.has_value());
    return read ? std::string("read") : read.error().message();
  }

  // Declaration order matters: each path is built from members above it.
  TempFolder folder_;
  std::filesystem::path root_ = folder_.path() / "secrets" / "shared" / "runtime-manager";
  std::filesystem::path token_ = root_ / "fenwoldd" / "local" / "bridge-bearer-token.txt";
  std::filesystem::path outside_ = folder_.path() / "elsewhere";
};

TEST_F(SecretFile, ReturnsTheTextAsStored) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {{"token and line break", "abc123\n"}, {"empty", ""}, {"no line break", "t"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    write(token_, row.text);
    EXPECT_EQ(read_secret_file(token_, root_).value(), row.text);
  }
}

TEST_F(SecretFile, FailuresNameThePathAndTheCause) {
  EXPECT_EQ(failure(token_),
            "read managed file " + token_.string() + ": No such file or directory");

  std::filesystem::create_directory(root_ / "folder");
  EXPECT_EQ(failure(root_ / "folder"),
            "read managed file " + (root_ / "folder").string() + ": not a regular file");

  write(token_, "caf\xe9");
  EXPECT_EQ(failure(token_),
            "read managed file " + token_.string() + ": stream did not contain valid UTF-8");
}

TEST_F(SecretFile, ReadsNothingOutsideItsRoot) {
  const auto foreign = outside_ / "id_ed25519";
  write(foreign, "private");
  const std::string outside = ": not inside the secrets root " + root_.string();

  // Three steps up from the root lead back to the temporary folder, so the second path reaches the
  // existing foreign file. The root itself does not count as inside.
  const std::filesystem::path escapes[] = {
      foreign,
      root_ / ".." / ".." / ".." / "elsewhere" / "id_ed25519",
      root_,
      std::filesystem::path("relative") / "token",
  };
  for (const auto& path : escapes) {
    EXPECT_EQ(failure(path), "read managed file " + path.string() + outside);
  }

  // A folder inside the root that links out of it.
  std::filesystem::create_directory_symlink(outside_, root_ / "linked");
  // By its text alone this path lies inside the root; only following the link shows that it does
  // not.
  EXPECT_EQ(failure(root_ / "linked" / "id_ed25519"),
            "read managed file " + (root_ / "linked" / "id_ed25519").string() + outside);
}

TEST_F(SecretFile, RefusesASymlinkAndAFifo) {
  write(outside_ / "target", "private");
  std::filesystem::create_symlink(outside_ / "target", token_);
  EXPECT_EQ(failure(token_), "read managed file " + token_.string() + ": not a regular file");

  const auto fifo = root_ / "fifo";
  // Opening a FIFO for reading normally blocks until a writer comes, and there is none here, so a
  // plain open would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(failure(fifo), "read managed file " + fifo.string() + ": not a regular file");
}

}  // namespace
}  // namespace fenwold_runtime_manager::lifecycle
