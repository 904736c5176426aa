/*
 * Turns refusals and errno values into error codes of two categories, the refusals' own and the
 * system's, so that FsError gives the message of either in the same way.
 */
#include "fenwold/platform/fs/fs_error.hpp"

#include <cerrno>
#include <string>

#include "fenwold/platform/fs/read.hpp"

namespace fenwold::platform::fs {
namespace {

class RefusalCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "fenwold file"; }
  std::string message(int code) const override {
    switch (static_cast<Refusal>(code)) {
      case Refusal::not_regular_file:
        return "not a regular file";
      case Refusal::too_large:
        // Shifting right by 20 turns bytes into MiB: 16 << 20 gives 16.
        return "file is larger than " + std::to_string(max_read_size >> 20) + " MiB";
      case Refusal::dangling_link:
        return "symbolic link to a missing file";
    }
    return "unknown refusal";
  }
};

}  // namespace

const std::error_category& refusal_category() {
  // Categories compare by address, so all refusal codes must share this one instance.
  static const RefusalCategory category;
  return category;
}

FsError FsError::from_errno(Step step) { return from_system(step, errno); }

FsError FsError::from_system(Step step, int code) {
  return FsError(step, std::error_code(code, std::system_category()));
}

bool FsError::is_not_found() const {
  // Compares as a condition: a system ENOENT matches, a dangling_link refusal does not.
  return code_ == std::errc::no_such_file_or_directory;
}

}  // namespace fenwold::platform::fs
