#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fmt/format.h>

#include "fenwold/platform/fs/write.hpp"
#include "fenwold_nostr_accounts/store.hpp"

namespace fenwold_nostr_accounts::store {

namespace {

namespace fs = fenwold::platform::fs;

constexpr mode_t store_directory_mode = 0777;

// The open lock file; closing it releases the flock.
class FileLock final : public FenwoldNostrAccountStoreLock {
 public:
  explicit FileLock(int descriptor) : descriptor_(descriptor) {}
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() override { ::close(descriptor_); }

 private:
  int descriptor_;
};

FenwoldNostrAccountsError lock_error(const std::filesystem::path& path,
                                     int code) {
  return FenwoldNostrAccountsError::store(
      fmt::format("failed to lock account store at {}: {}", path.string(),
                  std::error_code(code, std::generic_category()).message()));
}

}  // namespace

std::expected<std::unique_ptr<FenwoldNostrAccountStoreLock>,
              FenwoldNostrAccountsError>
FenwoldNostrFileAccountStore::lock_exclusive() {
  std::filesystem::path lock_path = path_;
  lock_path += ".lock";
  // A folder that cannot be made shows up as the open's own failure.
  (void)fs::create_directories(lock_path.parent_path(), store_directory_mode);
  int descriptor = ::open(lock_path.c_str(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                          fs::secret_file_mode);
  if (descriptor < 0) {
    return std::unexpected(lock_error(lock_path, errno));
  }
  auto lock = std::make_unique<FileLock>(descriptor);
  while (::flock(descriptor, LOCK_EX) != 0) {
    if (errno != EINTR) {
      return std::unexpected(lock_error(lock_path, errno));
    }
  }
  return lock;
}

}  // namespace fenwold_nostr_accounts::store
