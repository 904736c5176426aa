#include "fenwold/platform/process/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "fenwold/platform/fs/file_descriptor.hpp"

extern char** environ;

namespace fenwold::platform::process {
namespace {

using Kind = ProcessError::Kind;
using Clock = std::chrono::steady_clock;

// When the child must be gone; none waits as long as it takes.
using Deadline = std::optional<Clock::time_point>;

// How often an exit is checked for once the child has closed its pipes.
constexpr std::chrono::milliseconds exit_poll_interval{10};

using fs::FileDescriptor;

struct Pipe {
  FileDescriptor read_end;
  FileDescriptor write_end;
};

// Both ends are close-on-exec: the child keeps only what dup2 gives it.
std::expected<Pipe, int> make_pipe() {
  std::array<int, 2> fds{};
  if (::pipe2(fds.data(), O_CLOEXEC) != 0) {
    return std::unexpected(errno);
  }
  return Pipe{FileDescriptor(fds[0]), FileDescriptor(fds[1])};
}

int set_non_blocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
    return errno;
  }
  return 0;
}

// Owns the spawn attributes and file actions for the call's lifetime.
class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawnattr_init(&attributes_);
    ::posix_spawn_file_actions_init(&actions_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attributes_);
  }

  posix_spawnattr_t* attributes() { return &attributes_; }
  posix_spawn_file_actions_t* actions() { return &actions_; }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

// A parent that ignores SIGPIPE (as `fenwold` does) would hand that to the
// child through exec; the child starts with every signal at its default
// and nothing blocked. A child that may be killed (at a deadline or an
// output limit) leads a process group of its own, so whatever it started
// dies with it.
int reset_child_signals(posix_spawnattr_t* attributes, bool own_group) {
  sigset_t all;
  sigfillset(&all);
  sigset_t none;
  sigemptyset(&none);
  if (int error = ::posix_spawnattr_setsigdefault(attributes, &all)) {
    return error;
  }
  if (int error = ::posix_spawnattr_setsigmask(attributes, &none)) {
    return error;
  }
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (own_group) {
    if (int error = ::posix_spawnattr_setpgroup(attributes, 0)) {
      return error;
    }
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  return ::posix_spawnattr_setflags(attributes, flags);
}

int connect_child_streams(posix_spawn_file_actions_t* actions,
                          const Pipe& input, const Pipe& output,
                          const Pipe& error) {
  const std::array<std::pair<int, int>, 3> redirections{{
      {input.read_end.get(), STDIN_FILENO},
      {output.write_end.get(), STDOUT_FILENO},
      {error.write_end.get(), STDERR_FILENO},
  }};
  for (const auto& [from, to] : redirections) {
    if (int error_number = ::posix_spawn_file_actions_adddup2(actions, from, to)) {
      return error_number;
    }
  }
  return 0;
}

// 0 when `path` is a directory the caller may enter, else the errno.
int directory_error(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return errno;
  }
  if (!S_ISDIR(status.st_mode)) {
    return ENOTDIR;
  }
  return ::access(path.c_str(), X_OK) == 0 ? 0 : errno;
}

Kind spawn_error_kind(int error_number) {
  switch (error_number) {
    case ENOENT:
      return Kind::ProgramNotFound;
    case EACCES:
      return Kind::PermissionDenied;
    default:
      return Kind::SpawnFailed;
  }
}

// argv and envp for exec: pointers into strings that outlive the spawn.
struct ExecVectors {
  std::vector<std::string> environment_entries;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

ExecVectors make_exec_vectors(const ProcessRequest& request,
                              const std::string& program) {
  ExecVectors vectors;
  for (const EnvironmentVariable& variable : request.environment) {
    vectors.environment_entries.push_back(variable.name + "=" + variable.value);
  }
  vectors.argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : request.arguments) {
    vectors.argv.push_back(const_cast<char*>(argument.c_str()));
  }
  vectors.argv.push_back(nullptr);
  for (std::string& entry : vectors.environment_entries) {
    vectors.envp.push_back(entry.data());
  }
  vectors.envp.push_back(nullptr);
  return vectors;
}

char* const* environment_for(const ProcessRequest& request, ExecVectors& vectors) {
  return request.inherit_environment ? environ : vectors.envp.data();
}

// Milliseconds left before the deadline for poll: -1 without one, 0 once
// it has passed.
int poll_timeout(const Deadline& deadline) {
  if (!deadline) {
    return -1;
  }
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool passed(const Deadline& deadline) {
  return deadline && Clock::now() >= *deadline;
}

// Blocks SIGPIPE on this thread while the child's input is written, so a
// child that stops reading turns into EPIPE instead of ending the caller.
class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigemptyset(&pipe_set_);
    sigaddset(&pipe_set_, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_set_, &previous_);
  }
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;
  ~SigpipeBlock() {
    if (raised_) {
      const timespec no_wait{};
      ::sigtimedwait(&pipe_set_, nullptr, &no_wait);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

  void note_raised() { raised_ = true; }

 private:
  sigset_t pipe_set_;
  sigset_t previous_;
  bool raised_ = false;
};

// How the exchange of bytes with the child ended.
struct ExchangeOutcome {
  int error_number = 0;  // errno of the call that failed, 0 when none did
  bool timed_out = false;
  bool output_too_large = false;
};

// Moves bytes until the child has closed both output streams and taken all
// of its input (or closed its input early), until the deadline, or until
// one output holds more than `output_limit` bytes.
ExchangeOutcome exchange_streams(std::string_view input, FileDescriptor& to_child,
                                 FileDescriptor& from_stdout, FileDescriptor& from_stderr,
                                 const Deadline& deadline, std::size_t output_limit,
                                 ProcessResult& result) {
  SigpipeBlock sigpipe_block;
  std::size_t written = 0;
  if (input.empty()) {
    to_child.reset();
  }
  std::array<char, 65536> buffer{};
  while (to_child.is_open() || from_stdout.is_open() || from_stderr.is_open()) {
    std::array<pollfd, 3> polled{{
        {to_child.get(), POLLOUT, 0},
        {from_stdout.get(), POLLIN, 0},
        {from_stderr.get(), POLLIN, 0},
    }};
    const int ready = ::poll(polled.data(), polled.size(), poll_timeout(deadline));
    if (ready < 0) {
      if (errno == EINTR) {
        continue;
      }
      return {.error_number = errno};
    }
    if (ready == 0 && passed(deadline)) {
      return {.timed_out = true};
    }
    if (polled[0].revents != 0) {
      const ssize_t count = ::write(to_child.get(), input.data() + written,
                                    input.size() - written);
      if (count >= 0) {
        written += static_cast<std::size_t>(count);
        if (written == input.size()) {
          to_child.reset();
        }
      } else if (errno == EPIPE) {
        sigpipe_block.note_raised();
        to_child.reset();
      } else if (errno != EINTR && errno != EAGAIN) {
        return {.error_number = errno};
      }
    }
    const std::array<std::pair<FileDescriptor*, std::string*>, 2> outputs{{
        {&from_stdout, &result.standard_output},
        {&from_stderr, &result.standard_error},
    }};
    for (std::size_t index = 0; index < outputs.size(); ++index) {
      if (polled[index + 1].revents == 0) {
        continue;
      }
      auto [descriptor, sink] = outputs[index];
      const ssize_t count = ::read(descriptor->get(), buffer.data(), buffer.size());
      if (count > 0) {
        sink->append(buffer.data(), static_cast<std::size_t>(count));
        if (sink->size() > output_limit) {
          return {.output_too_large = true};
        }
      } else if (count == 0) {
        descriptor->reset();
      } else if (errno != EINTR && errno != EAGAIN) {
        return {.error_number = errno};
      }
    }
  }
  return {};
}

Termination termination_of(int status) {
  if (WIFSIGNALED(status)) {
    return Signaled{WTERMSIG(status)};
  }
  return Exited{WEXITSTATUS(status)};
}

// Blocks until the child is reaped.
std::expected<Termination, int> reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return std::unexpected(errno);
    }
  }
  return termination_of(status);
}

// Waits for the child's exit until the deadline; none when it passed
// first, with the child still unreaped.
std::expected<std::optional<Termination>, int> reap_before(pid_t pid,
                                                           const Deadline& deadline) {
  if (!deadline) {
    return reap(pid);
  }
  for (;;) {
    int status = 0;
    const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
    if (reaped == pid) {
      return termination_of(status);
    }
    if (reaped < 0 && errno != EINTR) {
      return std::unexpected(errno);
    }
    if (passed(deadline)) {
      return std::nullopt;
    }
    std::this_thread::sleep_for(
        std::min<Clock::duration>(exit_poll_interval, *deadline - Clock::now()));
  }
}

// Kills the child's whole process group (the child leads it) and reaps the
// child; the group's other members are reaped by whoever inherits them.
void kill_and_reap(pid_t pid) {
  ::kill(-pid, SIGKILL);
  (void)reap(pid);
}

// What a held child reports when it cannot run its program.
enum class HeldChildStep : int { WorkingDirectory, Exec };
struct HeldChildFailure {
  HeldChildStep step;
  int error_number;
};

// Everything a held child uses, made before the fork: between fork and
// exec the child may only make async-signal-safe calls, so it allocates
// nothing.
struct HeldChildSetup {
  std::array<int, 3> standard_streams;  // become its descriptors 0, 1 and 2
  int gate;                             // read end: one byte lets it run
  int outcome;                          // write end: a HeldChildFailure, or closed by exec
  const char* working_directory;        // none keeps the parent's
  const char* program;
  char* const* argv;
  char* const* envp;
};

// Closes every descriptor from 3 up but `keep_low` and `keep_high`
// (keep_low < keep_high, both above 2).
int close_all_but(int keep_low, int keep_high) {
  const auto low = static_cast<unsigned>(keep_low);
  const auto high = static_cast<unsigned>(keep_high);
  const std::array<std::pair<unsigned, unsigned>, 3> ranges{{
      {STDERR_FILENO + 1, low - 1},
      {low + 1, high - 1},
      {high + 1, ~0U},
  }};
  for (const auto& [first, last] : ranges) {
    if (first <= last && ::close_range(first, last, 0) != 0) {
      return errno;
    }
  }
  return 0;
}

// Ends a held child that could not run its program, telling the parent why.
[[noreturn]] void report_and_exit(int outcome, HeldChildFailure failure) {
  (void)!::write(outcome, &failure, sizeof failure);
  ::_exit(127);
}

// The child's side of start_detached: a session and process group of its
// own, default signals, its three streams and nothing else of ours; then
// it waits at the gate and runs the program only when released. A gate
// closed without a byte (the parent gave up, or died) ends it unrun.
[[noreturn]] void run_held_child(const HeldChildSetup& setup) {
  const auto fail = [&setup](HeldChildStep step, int error_number) {
    report_and_exit(setup.outcome, {step, error_number});
  };
  ::setsid();
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    ::sigaction(signal_number, &default_action, nullptr);  // fails only where it must
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int target = STDIN_FILENO; target <= STDERR_FILENO; ++target) {
    if (::dup2(setup.standard_streams[static_cast<std::size_t>(target)], target) < 0) {
      fail(HeldChildStep::Exec, errno);
    }
  }
  if (int error_number = close_all_but(std::min(setup.gate, setup.outcome),
                                       std::max(setup.gate, setup.outcome))) {
    fail(HeldChildStep::Exec, error_number);
  }
  char go = 0;
  ssize_t received = 0;
  while ((received = ::read(setup.gate, &go, 1)) < 0 && errno == EINTR) {
  }
  if (received != 1) {
    ::_exit(127);
  }
  ::close(setup.gate);
  if (setup.working_directory != nullptr && ::chdir(setup.working_directory) != 0) {
    fail(HeldChildStep::WorkingDirectory, errno);
  }
  ::execve(setup.program, setup.argv, setup.envp);
  report_and_exit(setup.outcome, {HeldChildStep::Exec, errno});
}

// Sends the byte that lets a held child run: 0, or the errno (EPIPE for
// a child that is already gone).
int open_gate(int gate) {
  SigpipeBlock sigpipe_block;
  const char go = 1;
  ssize_t sent = 0;
  while ((sent = ::write(gate, &go, 1)) < 0 && errno == EINTR) {
  }
  if (sent == 1) {
    return 0;
  }
  if (errno == EPIPE) {
    sigpipe_block.note_raised();
  }
  return errno;
}

// What the held child reported through `outcome`: none when the pipe
// closed without a word, which exec does.
std::optional<HeldChildFailure> read_failure(int outcome) {
  HeldChildFailure failure{};
  auto* bytes = reinterpret_cast<char*>(&failure);
  std::size_t received = 0;
  while (received < sizeof failure) {
    const ssize_t count = ::read(outcome, bytes + received, sizeof failure - received);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      break;
    }
    received += static_cast<std::size_t>(count);
  }
  if (received < sizeof failure) {
    return std::nullopt;
  }
  return failure;
}

}  // namespace

ProcessError ProcessError::output_too_large(std::filesystem::path program,
                                            std::size_t output_limit) {
  ProcessError error(Kind::OutputTooLarge, std::move(program), 0);
  error.output_limit_ = output_limit;
  return error;
}

std::string ProcessError::message() const {
  const std::string path = subject_.string();
  const std::string cause = std::generic_category().message(error_number_);
  switch (kind_) {
    case Kind::ProgramNotFound:
      return fmt::format("program `{}` was not found", path);
    case Kind::PermissionDenied:
      return fmt::format("program `{}` is not executable: permission denied", path);
    case Kind::WorkingDirectoryUnusable:
      return fmt::format("working directory `{}` is unusable: {}", path, cause);
    case Kind::SpawnFailed:
      return fmt::format("failed to start program `{}`: {}", path, cause);
    case Kind::OutputTooLarge:
      return fmt::format("program `{}` wrote more than {} bytes to one output", path,
                         output_limit_);
    case Kind::Communication:
      break;
  }
  return fmt::format("failed to communicate with program `{}`: {}", path, cause);
}

std::expected<ProcessResult, ProcessError> run_process(
    const ProcessRequest& request) {
  const auto fail = [&request](Kind kind, int error_number) {
    return std::unexpected(ProcessError(kind, request.program, error_number));
  };
  auto input = make_pipe();
  auto output = make_pipe();
  auto error = make_pipe();
  for (const auto* pipe : {&input, &output, &error}) {
    if (!pipe->has_value()) {
      return fail(Kind::SpawnFailed, pipe->error());
    }
  }

  SpawnSetup setup;
  if (int error_number = reset_child_signals(setup.attributes(), true)) {
    return fail(Kind::SpawnFailed, error_number);
  }
  if (int error_number =
          connect_child_streams(setup.actions(), *input, *output, *error)) {
    return fail(Kind::SpawnFailed, error_number);
  }
  if (request.working_directory) {
    // The spawn reports a failed chdir with the same errno as a missing
    // program, so the directory is checked first.
    if (int error_number = directory_error(*request.working_directory)) {
      return std::unexpected(ProcessError(Kind::WorkingDirectoryUnusable,
                                          *request.working_directory, error_number));
    }
    if (int error_number = ::posix_spawn_file_actions_addchdir_np(
            setup.actions(), request.working_directory->c_str())) {
      return fail(Kind::SpawnFailed, error_number);
    }
  }

  const std::string program = request.program.string();
  ExecVectors vectors = make_exec_vectors(request, program);
  const auto spawn = request.search_path ? ::posix_spawnp : ::posix_spawn;
  pid_t pid = 0;
  if (int error_number =
          spawn(&pid, program.c_str(), setup.actions(), setup.attributes(),
                vectors.argv.data(), environment_for(request, vectors))) {
    return fail(spawn_error_kind(error_number), error_number);
  }
  Deadline deadline;
  if (request.deadline) {
    deadline = Clock::now() + *request.deadline;
  }

  // The child holds its own copies now; closing ours lets end of file
  // reach both sides.
  input->read_end.reset();
  output->write_end.reset();
  error->write_end.reset();

  ProcessResult result{.termination = Exited{0}};
  ExchangeOutcome exchange;
  for (const FileDescriptor* descriptor :
       {&input->write_end, &output->read_end, &error->read_end}) {
    if (exchange.error_number == 0) {
      exchange.error_number = set_non_blocking(descriptor->get());
    }
  }
  if (exchange.error_number == 0) {
    exchange = exchange_streams(request.standard_input, input->write_end, output->read_end,
                                error->read_end, deadline, request.output_limit, result);
  }
  input->write_end.reset();
  output->read_end.reset();
  error->read_end.reset();
  // The child is reaped whatever happened to the pipes, so no zombie stays.
  if (exchange.error_number != 0) {
    if (deadline) {
      kill_and_reap(pid);
    } else {
      (void)reap(pid);
    }
    return fail(Kind::Communication, exchange.error_number);
  }
  if (exchange.output_too_large) {
    kill_and_reap(pid);
    return std::unexpected(ProcessError::output_too_large(request.program, request.output_limit));
  }
  std::expected<std::optional<Termination>, int> termination = std::nullopt;
  if (!exchange.timed_out) {
    termination = reap_before(pid, deadline);
  }
  if (!termination) {
    return fail(Kind::Communication, termination.error());
  }
  if (!termination->has_value()) {
    kill_and_reap(pid);
    result.termination = TimedOut{*request.deadline};
    return result;
  }
  result.termination = **termination;
  return result;
}

DetachedChild::DetachedChild(DetachedChild&& other) noexcept
    : pid_(other.pid_),
      gate_(std::move(other.gate_)),
      outcome_(std::move(other.outcome_)),
      request_(std::move(other.request_)) {}

DetachedChild::~DetachedChild() {
  if (gate_.is_open()) {
    gate_.reset();
    (void)reap(pid_);
  }
}

std::expected<void, ProcessError> DetachedChild::release() {
  const int refused = open_gate(gate_.get());
  gate_.reset();
  if (refused != 0) {
    outcome_.reset();
    (void)reap(pid_);
    return std::unexpected(ProcessError(Kind::SpawnFailed, request_.program, refused));
  }
  const std::optional<HeldChildFailure> failure = read_failure(outcome_.get());
  outcome_.reset();
  if (!failure) {
    return {};
  }
  (void)reap(pid_);
  if (failure->step == HeldChildStep::WorkingDirectory) {
    return std::unexpected(ProcessError(Kind::WorkingDirectoryUnusable,
                                        *request_.working_directory, failure->error_number));
  }
  return std::unexpected(ProcessError(spawn_error_kind(failure->error_number),
                                      request_.program, failure->error_number));
}

std::expected<DetachedChild, ProcessError> start_detached(const ProcessRequest& request,
                                                          int standard_output,
                                                          int standard_error) {
  const auto fail = [&request](int error_number) {
    return std::unexpected(ProcessError(Kind::SpawnFailed, request.program, error_number));
  };
  if (request.working_directory) {
    if (int error_number = directory_error(*request.working_directory)) {
      return std::unexpected(ProcessError(Kind::WorkingDirectoryUnusable,
                                          *request.working_directory, error_number));
    }
  }
  const FileDescriptor null_device(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (!null_device.is_open()) {
    return fail(errno);
  }
  auto gate = make_pipe();
  auto outcome = make_pipe();
  for (const auto* pipe : {&gate, &outcome}) {
    if (!pipe->has_value()) {
      return fail(pipe->error());
    }
  }
  // The child's own copies, numbered so that putting its standard streams
  // in place cannot overwrite one of them.
  std::array<FileDescriptor, 5> copies;
  const std::array<int, 5> originals{null_device.get(), standard_output, standard_error,
                                     gate->read_end.get(), outcome->write_end.get()};
  for (std::size_t index = 0; index < copies.size(); ++index) {
    copies[index].reset(::fcntl(originals[index], F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
    if (!copies[index].is_open()) {
      return fail(errno);
    }
  }
  const std::string program = request.program.string();
  ExecVectors vectors = make_exec_vectors(request, program);
  const std::string directory =
      request.working_directory ? request.working_directory->string() : std::string();
  const HeldChildSetup setup{
      .standard_streams = {copies[0].get(), copies[1].get(), copies[2].get()},
      .gate = copies[3].get(),
      .outcome = copies[4].get(),
      .working_directory = request.working_directory ? directory.c_str() : nullptr,
      .program = program.c_str(),
      .argv = vectors.argv.data(),
      .envp = environment_for(request, vectors),
  };
  const pid_t pid = ::fork();
  if (pid < 0) {
    return fail(errno);
  }
  if (pid == 0) {
    run_held_child(setup);
  }
  return DetachedChild(pid, std::move(gate->write_end), std::move(outcome->read_end), request);
}

}  // namespace fenwold::platform::process
