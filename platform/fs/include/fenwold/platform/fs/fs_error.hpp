#pragma once

#include <string>
#include <system_error>

namespace fenwold::platform::fs {

// Why this layer refused a path the operating system would have taken.
enum class Refusal {
  not_regular_file = 1,  // "not a regular file"
  too_large,             // "file is larger than 16 MiB" (max_read_size)
  dangling_link,         // "symbolic link to a missing file"
};

// The category of Refusal codes, whose messages are the texts above.
const std::error_category& refusal_category();

inline std::error_code make_error_code(Refusal refusal) {
  return {static_cast<int>(refusal), refusal_category()};
}

// A failed file-system call: the step that failed and the operating
// system's error (or this layer's Refusal). The message is that error's
// text alone; callers that name the path add it themselves.
class FsError {
 public:
  enum class Step {
    CreateDirectory,
    Open,
    SetMode,
    Write,
    Sync,
    Rename,
    Link,
    Read,
    Remove,
    Lock,
    Status,
  };

  FsError(Step step, std::error_code code) : step_(step), code_(code) {}
  // The error of the call that just failed, from errno.
  static FsError from_errno(Step step);
  // The operating system's error `code` (an errno value) at `step`.
  static FsError from_system(Step step, int code);

  Step step() const { return step_; }
  const std::error_code& code() const { return code_; }
  // Nothing is at the path: the one error that means "missing".
  bool is_not_found() const;
  std::string message() const { return code_.message(); }

 private:
  Step step_;
  std::error_code code_;
};

}  // namespace fenwold::platform::fs

template <>
struct std::is_error_code_enum<fenwold::platform::fs::Refusal> : std::true_type {};
