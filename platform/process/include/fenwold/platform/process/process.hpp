#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <sys/types.h>

#include "fenwold/platform/fs/file_descriptor.hpp"

namespace fenwold::platform::process {

// One variable of a child's environment.
struct EnvironmentVariable {
  std::string name;
  std::string value;
};

// The most bytes of each output stream a child may write unless its
// request says otherwise: far above anything a program we run answers.
inline constexpr std::size_t default_output_limit = 16 * 1024 * 1024;

// What to run. The program is started directly from its argument vector;
// no shell ever sees the words.
struct ProcessRequest {
  // Path of the executable, used as given unless `search_path` is set.
  std::filesystem::path program{};
  // The child's argv after argv[0], which is `program` itself.
  std::vector<std::string> arguments{};
  // The child's whole environment; nothing of the parent's is inherited
  // unless `inherit_environment` is set.
  std::vector<EnvironmentVariable> environment{};
  // Where the child starts; none keeps the parent's working directory.
  std::optional<std::filesystem::path> working_directory{};
  // Bytes written to the child's standard input, which is then closed.
  std::string standard_input{};
  // A program without "/" in its name is looked up in the parent's PATH.
  bool search_path = false;
  // The child gets this process's environment; `environment` is ignored.
  bool inherit_environment = false;
  // How long the child may run from its start. When it passes, the child
  // and every process of its process group are killed and the child is
  // reaped.
  std::optional<std::chrono::milliseconds> deadline{};
  // How many bytes the child may write to its standard output, and as many
  // to its standard error. One byte more ends the run as at a deadline:
  // the child's process group is killed, the child is reaped and the run
  // fails with OutputTooLarge.
  std::size_t output_limit = default_output_limit;
};

// The child called exit, or returned from main, with this status.
struct Exited {
  int code;
  friend bool operator==(const Exited&, const Exited&) = default;
};

// The child was ended by this signal.
struct Signaled {
  int signal;
  friend bool operator==(const Signaled&, const Signaled&) = default;
};

// The deadline passed first: the child's process group was killed.
struct TimedOut {
  std::chrono::milliseconds deadline;
  friend bool operator==(const TimedOut&, const TimedOut&) = default;
};

using Termination = std::variant<Exited, Signaled, TimedOut>;

// A child that has run to its end, with everything it wrote (up to the
// deadline, for a child that timed out).
struct ProcessResult {
  Termination termination;
  std::string standard_output{};
  std::string standard_error{};
};

class ProcessError {
 public:
  enum class Kind {
    ProgramNotFound,           // the program path names no file (ENOENT)
    PermissionDenied,          // the file may not be executed (EACCES)
    WorkingDirectoryUnusable,  // the working directory is missing or no directory
    SpawnFailed,               // any other failure to start the child
    Communication,             // a pipe, poll or wait failed while the child ran
    OutputTooLarge,            // an output passed the request's output_limit
  };

  // `subject` is the working directory for `WorkingDirectoryUnusable` and
  // the program otherwise.
  ProcessError(Kind kind, std::filesystem::path subject, int error_number)
      : kind_(kind), subject_(std::move(subject)), error_number_(error_number) {}

  // `program` wrote more than `output_limit` bytes to one output.
  static ProcessError output_too_large(std::filesystem::path program, std::size_t output_limit);

  Kind kind() const { return kind_; }
  int error_number() const { return error_number_; }
  std::size_t output_limit() const { return output_limit_; }

  // "program `{path}` was not found", "program `{path}` is not executable:
  // permission denied", "working directory `{path}` is unusable: {cause}",
  // "failed to start program `{path}`: {cause}", "failed to communicate
  // with program `{path}`: {cause}" or "program `{path}` wrote more than
  // {limit} bytes to one output".
  std::string message() const;

 private:
  Kind kind_;
  std::filesystem::path subject_;
  int error_number_;              // errno of the failed call
  std::size_t output_limit_ = 0;  // the limit an OutputTooLarge passed
};

// Starts the child, feeds it `standard_input` while draining its standard
// output and standard error (so neither side can block the other), and
// waits for it to end. Blocks the calling thread until the child has ended
// or, at its deadline or output limit, until it has been killed and reaped;
// no child is left running or unreaped on any way out. The child leads a
// process group of its own, so a kill ends whatever it started, and its
// signal dispositions and mask are reset to their defaults.
std::expected<ProcessResult, ProcessError> run_process(
    const ProcessRequest& request);

// A child started by start_detached that has not yet run its program: it
// leads a session and a process group of its own, holds no descriptor of
// the caller's but its standard three (and, until the program runs, the
// two pipe ends that hold and answer it), and waits. Its process id is
// known at once, so the caller can record it before the program may run.
class DetachedChild {
 public:
  DetachedChild(DetachedChild&& other) noexcept;
  DetachedChild& operator=(DetachedChild&&) = delete;
  DetachedChild(const DetachedChild&) = delete;
  DetachedChild& operator=(const DetachedChild&) = delete;
  // Unreleased, the child exits without running its program and is
  // reaped; a caller that dies first closes the same gate.
  ~DetachedChild();

  pid_t pid() const { return pid_; }

  // Lets the child run its program and waits until it has, or has failed
  // to (then the child has exited and was reaped, and the error is the
  // program's: ProgramNotFound, PermissionDenied, WorkingDirectoryUnusable
  // or SpawnFailed). Once released the child is never waited for: it may
  // outlive this process, which then no longer reaps it. Call it once.
  std::expected<void, ProcessError> release();

 private:
  friend std::expected<DetachedChild, ProcessError> start_detached(const ProcessRequest&, int,
                                                                   int);
  DetachedChild(pid_t pid, fs::FileDescriptor gate, fs::FileDescriptor outcome,
                ProcessRequest request)
      : pid_(pid), gate_(std::move(gate)), outcome_(std::move(outcome)),
        request_(std::move(request)) {}

  pid_t pid_;
  fs::FileDescriptor gate_;     // a byte lets the child run; closed, it exits
  fs::FileDescriptor outcome_;  // end of file once the program runs, else its errno
  ProcessRequest request_;      // what the errors name
};

// Starts the child, held, with standard input from the null device and
// its standard output and standard error on the caller's open descriptors
// (which stay the caller's). The program is run from its path as given;
// the request's `standard_input`, `deadline` and `search_path` are not
// used. Failure: SpawnFailed (no child is left), WorkingDirectoryUnusable.
std::expected<DetachedChild, ProcessError> start_detached(const ProcessRequest& request,
                                                          int standard_output,
                                                          int standard_error);

}  // namespace fenwold::platform::process
