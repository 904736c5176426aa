#pragma once

#include <string>
#include <system_error>

namespace fenwold::platform::fs {

// A failed file-system call: the step that failed and the operating
// system's error. The message is the operating system's text alone; callers
// that name the path add it themselves.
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
  };

  FsError(Step step, std::error_code code) : step_(step), code_(code) {}
  // The error of the call that just failed, from errno.
  static FsError from_errno(Step step);

  Step step() const { return step_; }
  const std::error_code& code() const { return code_; }
  bool is_not_found() const;
  std::string message() const { return code_.message(); }

 private:
  Step step_;
  std::error_code code_;
};

}  // namespace fenwold::platform::fs
