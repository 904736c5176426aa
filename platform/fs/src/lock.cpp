/*
 * Takes exclusive flocks on lock files. Both public functions go through take_lock, which first
 * tries without blocking; when the lock is busy it either returns none or passes to wait_for_lock,
 * which polls, tells of the wait once and then blocks. The flock lives as long as the descriptor
 * that ExclusiveFileLock owns.
 */
#include "fenwold/platform/fs/lock.hpp"

#include <cerrno>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "staged_file.hpp"

namespace fenwold::platform::fs {
namespace {

constexpr std::string_view lock_suffix = ".lock";
// How often a wait that is still silent looks whether the lock came free.
constexpr std::chrono::milliseconds silent_wait_poll{10};

enum class Taken { Yes, Busy };

std::expected<Taken, FsError> flock_once(int descriptor, int operation) {
  // A signal can interrupt flock with EINTR, and the call is then made again; EWOULDBLOCK means
  // Busy only when LOCK_NB was asked for.
  while (::flock(descriptor, operation) != 0) {
    if ((operation & LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      return Taken::Busy;
    }
    if (errno != EINTR) {
      return std::unexpected(FsError::from_errno(FsError::Step::Lock));
    }
  }
  return Taken::Yes;
}

// The file a lock guards: what lock_path_for was given.
std::string guarded_file(const std::filesystem::path& lock_path) {
  std::string_view text = lock_path.native();
  if (text.ends_with(lock_suffix)) {
    text.remove_suffix(lock_suffix.size());
  }
  return text::to_lossy_utf8(text);
}

void tell_of_wait(const std::filesystem::path& lock_path) {
  const std::string line = "waiting for " + guarded_file(lock_path) +
                           ": another fenwold command is changing it\n";
  // Standard error that cannot be written to leaves nothing to tell.
  (void)write_all(STDERR_FILENO, as_bytes(line));
}

// Looks for the lock to come free, silently, until the notice is due; then
// tells of the wait once and waits without looking again.
std::expected<void, FsError> wait_for_lock(int descriptor, const std::filesystem::path& lock_path) {
  // A steady clock keeps changes of the wall time from stretching or cutting the silent wait,
  // which has room for about 100 polls of 10 ms in its 1 s.
  const auto notice_at = std::chrono::steady_clock::now() + lock_wait_notice_delay;
  while (std::chrono::steady_clock::now() < notice_at) {
    std::this_thread::sleep_for(silent_wait_poll);
    const auto taken = flock_once(descriptor, LOCK_EX | LOCK_NB);
    FENWOLD_TRY(taken);
    if (*taken == Taken::Yes) {
      return {};
    }
  }
  tell_of_wait(lock_path);
  // Without LOCK_NB the kernel does the waiting and Busy cannot come back, so only an error needs
  // checking.
  const auto taken = flock_once(descriptor, LOCK_EX);
  FENWOLD_TRY(taken);
  return {};
}

}  // namespace

std::expected<std::optional<ExclusiveFileLock>, FsError> take_lock(
    const std::filesystem::path& lock_path, bool wait) {
  // O_CLOEXEC matters for the lock itself: a program started by exec would otherwise inherit the
  // descriptor and keep the flock held after this process closed its own.
  const int descriptor =
      ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
             secret_file_mode);
  if (descriptor < 0) {
    return std::unexpected(FsError::from_errno(FsError::Step::Open));
  }
  // Owned from here on, so a return below without the lock still closes the descriptor.
  ExclusiveFileLock lock(descriptor);
  const auto taken = flock_once(descriptor, LOCK_EX | LOCK_NB);
  FENWOLD_TRY(taken);
  if (*taken == Taken::Busy) {
    if (!wait) {
      return std::nullopt;
    }
    FENWOLD_TRY(wait_for_lock(descriptor, lock_path));
  }
  return std::optional<ExclusiveFileLock>(std::move(lock));
}

std::expected<ExclusiveFileLock, FsError> lock_exclusive(
    const std::filesystem::path& lock_path) {
  auto taken = take_lock(lock_path, true);
  FENWOLD_TRY(taken);
  // With `wait` true, take_lock gives a lock or an error, never an empty optional, so the inner
  // dereference holds.
  return std::move(**taken);
}

std::expected<std::optional<ExclusiveFileLock>, FsError> try_lock_exclusive(
    const std::filesystem::path& lock_path) {
  return take_lock(lock_path, false);
}

std::filesystem::path lock_path_for(const std::filesystem::path& path) {
  std::filesystem::path lock_path = path;
  // += extends the file name, where / would add a new path part: "a/b" becomes "a/b.lock".
  lock_path += lock_suffix;
  return lock_path;
}

}  // namespace fenwold::platform::fs
