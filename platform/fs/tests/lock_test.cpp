/*
 * Exercises the exclusive file lock from both sides: the tests take it through the library's
 * calls, while a probe tries a plain flock on a descriptor of its own. An flock belongs to the
 * open file description, so two opens in one process conflict and no child process is needed. Each
 * test declares its temporary folder first, so the folder outlives the locks taken in it. The
 * waiting test adds a releasing thread and a captured standard error to see what a blocked call
 * prints.
 */
#include "fenwold/platform/fs/lock.hpp"

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fenwold/platform/fs/testing/temp_folder.hpp>

namespace fenwold::platform::fs {
namespace {

using fenwold::platform::fs::testing::permissions_of;
using fenwold::platform::fs::testing::ScopedUmask;
using fenwold::platform::fs::testing::TempFolder;

// Whether another open of `path` could take the exclusive flock right now.
bool can_lock_now(const std::filesystem::path& path) {
  // There is no O_CREAT, so a missing lock file gives false; a true answer also shows that the
  // file outlived the lock's release.
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (descriptor < 0) {
    return false;
  }
  // LOCK_NB makes a conflict fail at once instead of blocking the test. A lock won here is dropped
  // by the close below.
  const bool locked = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
  ::close(descriptor);
  return locked;
}

TEST(LockExclusive, KeepsOthersOutUntilReleased) {
  const TempFolder folder;
  const auto path = lock_path_for(folder.path() / "instances.toml");
  EXPECT_EQ(path.filename(), "instances.toml.lock");
  {
    auto lock = lock_exclusive(path);
    ASSERT_TRUE(lock.has_value());
    EXPECT_FALSE(can_lock_now(path));
    // The moved-from object lives until the block ends, so the next check shows that the move
    // itself releases nothing.
    const ExclusiveFileLock moved = std::move(*lock);
    EXPECT_FALSE(can_lock_now(path));
  }
  EXPECT_TRUE(can_lock_now(path));
}

TEST(LockExclusive, TryingWhileAnotherHoldsItGivesNothingAndWaitsNot) {
  const TempFolder folder;
  const auto path = folder.path() / "state.json.lock";
  auto held = try_lock_exclusive(path);
  ASSERT_TRUE(held.has_value());
  ASSERT_TRUE(held->has_value());
  auto second = try_lock_exclusive(path);
  // The outer result carries errors and the inner one the lock: a busy lock is a success that
  // holds nothing.
  ASSERT_TRUE(second.has_value());
  EXPECT_FALSE(second->has_value());
  held->reset();
  auto third = try_lock_exclusive(path);
  ASSERT_TRUE(third.has_value());
  EXPECT_TRUE(third->has_value());
}

TEST(LockExclusive, CreatesTheLockFileSecretWhateverTheUmask) {
  const TempFolder folder;
  // A umask of 0 clears no bits, so 0600 has to come from the lock code. Under 077 even a file
  // created with 0666 would end as 0600 and prove nothing.
  const ScopedUmask open_umask(0);
  const auto path = folder.path() / "store.json.lock";
  ASSERT_TRUE(lock_exclusive(path).has_value());
  EXPECT_EQ(permissions_of(path), 0600u);
}

TEST(LockExclusive, RefusesASymlinkAndAMissingFolder) {
  const TempFolder folder;
  const auto link = folder.path() / "link.lock";
  // The target is never made, so an open that followed the link and created the file would be
  // caught by the exists check below.
  std::filesystem::create_symlink(folder.path() / "target", link);
  const auto through_link = lock_exclusive(link);
  ASSERT_FALSE(through_link.has_value());
  EXPECT_EQ(through_link.error().step(), FsError::Step::Open);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "target"));

  const auto no_folder = lock_exclusive(folder.path() / "absent" / "x.lock");
  ASSERT_FALSE(no_folder.has_value());
  EXPECT_TRUE(no_folder.error().is_not_found());
}

// Standard error sent to a file for one scope.
class CapturedStandardError {
 public:
  explicit CapturedStandardError(const std::filesystem::path& file)
      : file_(file), saved_(::dup(STDERR_FILENO)) {
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(descriptor, STDERR_FILENO);
    ::close(descriptor);
  }
  CapturedStandardError(const CapturedStandardError&) = delete;
  CapturedStandardError& operator=(const CapturedStandardError&) = delete;
  ~CapturedStandardError() { restore(); }

  // What was written so far; standard error is back where it was.
  std::string text() {
    // Restoring first lets test failures reported afterwards reach the real standard error.
    restore();
    std::ifstream stream(file_);
    return {std::istreambuf_iterator<char>(stream), {}};
  }

 private:
  void restore() {
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
      // Marks the descriptor as given back, so the destructor does nothing after text() and cannot
      // close a number that has since been reused.
      saved_ = -1;
    }
  }

  std::filesystem::path file_;
  int saved_;
};

// A wait longer than a second says once which file it waits for; a lock
// that is free or comes free within the second is taken silently.
TEST(LockExclusive, AWaitPastASecondIsToldOnceOnStandardError) {
  const TempFolder folder;
  const auto guarded = folder.path() / "farm.toml";
  const auto path = lock_path_for(guarded);
  struct Case {
    std::string name;
    std::chrono::milliseconds held;  // how long another holder keeps the lock
    std::string told;
  };
  // At 2500 ms a notice repeated every second would show up twice, so the exact comparison also
  // proves it is told once.
  const Case cases[] = {
      {"free", std::chrono::milliseconds(0), ""},
      {"soon free", std::chrono::milliseconds(100), ""},
      {"long held", std::chrono::milliseconds(2500),
       "waiting for " + guarded.string() + ": another fenwold command is changing it\n"},
  };
  for (const Case& c : cases) {
    auto holder = try_lock_exclusive(path);
    ASSERT_TRUE(holder.has_value() && holder->has_value());
    // Released before the thread starts, so the lock is surely free; the thread's own reset then
    // finds nothing to release.
    if (c.held.count() == 0) {
      holder->reset();
    }
    std::thread releaser([&] {
      std::this_thread::sleep_for(c.held);
      holder->reset();
    });
    CapturedStandardError captured(folder.path() / "stderr");
    const auto started = std::chrono::steady_clock::now();
    auto lock = lock_exclusive(path);
    const auto waited = std::chrono::steady_clock::now() - started;
    // The thread uses holder and c by reference, so it must end before this pass does.
    releaser.join();
    EXPECT_TRUE(lock.has_value()) << c.name;
    EXPECT_EQ(captured.text(), c.told) << c.name;
    EXPECT_GE(waited, c.held) << c.name;
  }
}

}  // namespace
}  // namespace fenwold::platform::fs
