#include "fenwold/platform/fs/lock.hpp"

#include <cerrno>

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
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (descriptor < 0) {
    return false;
  }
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
  ASSERT_TRUE(second.has_value());
  EXPECT_FALSE(second->has_value());
  held->reset();
  auto third = try_lock_exclusive(path);
  ASSERT_TRUE(third.has_value());
  EXPECT_TRUE(third->has_value());
}

TEST(LockExclusive, CreatesTheLockFileSecretWhateverTheUmask) {
  const TempFolder folder;
  const ScopedUmask open_umask(0);
  const auto path = folder.path() / "store.json.lock";
  ASSERT_TRUE(lock_exclusive(path).has_value());
  EXPECT_EQ(permissions_of(path), 0600u);
}

TEST(LockExclusive, RefusesASymlinkAndAMissingFolder) {
  const TempFolder folder;
  const auto link = folder.path() / "link.lock";
  std::filesystem::create_symlink(folder.path() / "target", link);
  const auto through_link = lock_exclusive(link);
  ASSERT_FALSE(through_link.has_value());
  EXPECT_EQ(through_link.error().step(), FsError::Step::Open);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "target"));

  const auto no_folder = lock_exclusive(folder.path() / "absent" / "x.lock");
  ASSERT_FALSE(no_folder.has_value());
  EXPECT_TRUE(no_folder.error().is_not_found());
}

}  // namespace
}  // namespace fenwold::platform::fs
