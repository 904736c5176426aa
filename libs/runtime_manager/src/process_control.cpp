#include "fenwold_runtime_manager/process_control.hpp"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <fmt/format.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_runtime_manager/instance_files.hpp"
#include "fenwold_runtime_manager/process_identity.hpp"

extern char** environ;

namespace fenwold_runtime_manager::lifecycle {

namespace {

namespace fs = fenwold::platform::fs;
namespace process = fenwold::platform::process;
using Kind = FenwoldRuntimeManagerError::Kind;

constexpr int probe_rounds = 20;
constexpr std::chrono::milliseconds probe_interval{100};
constexpr std::uint32_t largest_pid = std::numeric_limits<std::int32_t>::max();

FenwoldRuntimeManagerError failure(Kind kind, const std::filesystem::path& path,
                                   std::string cause) {
  return FenwoldRuntimeManagerError(kind, {path.string(), std::move(cause)});
}

std::string errno_text() { return std::error_code(errno, std::system_category()).message(); }

bool signalable(std::uint32_t pid) { return pid >= 1 && pid <= largest_pid; }

std::optional<int> signal_number(std::string_view signal) {
  if (signal == "-TERM") {
    return SIGTERM;
  }
  if (signal == "-KILL") {
    return SIGKILL;
  }
  return std::nullopt;
}

// The inherited environment with `additions` set over it.
std::vector<process::EnvironmentVariable> environment_with(
    const std::vector<process::EnvironmentVariable>& additions) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const auto equals = text.find('=');
    if (equals != std::string_view::npos) {
      variables.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
  }
  for (const auto& addition : additions) {
    variables[addition.name] = addition.value;
  }
  std::vector<process::EnvironmentVariable> environment;
  for (auto& [name, value] : variables) {
    environment.push_back({name, std::move(value)});
  }
  return environment;
}

FenwoldRuntimeManagerError spawn_failure(const std::filesystem::path& binary,
                                         const process::ProcessError& error) {
  return failure(Kind::ProcessSpawn, binary,
                 std::error_code(error.error_number(), std::system_category()).message());
}

bool instance_process_alive(std::uint32_t pid, const ManagedRuntimeInstancePaths& paths) {
  return process_running_for_pid(pid) && is_instance_process(pid, paths);
}

// The pid file goes first: a start time left alone names no process.
std::expected<void, FenwoldRuntimeManagerError> forget_process(
    const ManagedRuntimeInstancePaths& paths) {
  FENWOLD_TRY(remove_pid_file(paths.pid_file_path));
  return remove_start_time(paths);
}

// Whether the instance's process has ended, with what else of its group
// the signal reached. A pid that is no longer the instance's process (it
// runs another program now) has ended too, and so has its group, so the
// KILL never reaches a process that is not the instance's; once the
// leader is gone its group keeps its id while any member lives, so no
// other group can have taken it.
bool instance_ended(std::uint32_t pid, const ManagedRuntimeInstancePaths& paths,
                    SignalReach reach) {
  if (instance_process_alive(pid, paths)) {
    return false;
  }
  return reach == SignalReach::Process || process_running_for_pid(pid) ||
         !process_group_alive(pid);
}

// Probes up to probe_rounds times, sleeping between; whether it ended.
bool ended_within_rounds(std::uint32_t pid, const ManagedRuntimeInstancePaths& paths,
                         SignalReach reach) {
  for (int round = 0; round < probe_rounds; ++round) {
    if (instance_ended(pid, paths, reach)) {
      return true;
    }
    std::this_thread::sleep_for(probe_interval);
  }
  return false;
}

}  // namespace

std::expected<LogFile, FenwoldRuntimeManagerError> open_log_file(
    const std::filesystem::path& path) {
  FENWOLD_TRY(ensure_parent_dir(path));
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    return std::unexpected(failure(Kind::LogFileOpen, path, errno_text()));
  }
  return LogFile(descriptor);
}

std::expected<std::uint32_t, FenwoldRuntimeManagerError> start_process(
    const std::filesystem::path& binary, const std::vector<std::string>& arguments,
    const std::vector<process::EnvironmentVariable>& additions,
    const ManagedRuntimeInstancePaths& paths) {
  FENWOLD_TRY(ensure_instance_layout(paths));
  auto standard_output = open_log_file(paths.stdout_log_path);
  FENWOLD_TRY(standard_output);
  auto standard_error = open_log_file(paths.stderr_log_path);
  FENWOLD_TRY(standard_error);
  const process::ProcessRequest request{.program = binary,
                                        .arguments = arguments,
                                        .environment = environment_with(additions)};
  auto child = process::start_detached(request, standard_output->get(), standard_error->get());
  if (!child) {
    return std::unexpected(spawn_failure(binary, child.error()));
  }
  // The child may run the daemon only once both files name it, so no kill
  // or failed write in between leaves a daemon the instance does not know.
  // The start time goes first, so the new pid is never read beside the
  // start time of the process before it.
  const auto pid = static_cast<std::uint32_t>(child->pid());
  FENWOLD_TRY(record_start_time(pid, paths));
  if (auto written = fs::write_file_atomic(paths.pid_file_path, std::to_string(pid)); !written) {
    return std::unexpected(
        failure(Kind::PidFileWrite, paths.pid_file_path, written.error().message()));
  }
  if (auto released = child->release(); !released) {
    (void)forget_process(paths);
    return std::unexpected(spawn_failure(binary, released.error()));
  }
  return pid;
}

std::expected<std::optional<std::uint32_t>, FenwoldRuntimeManagerError> read_pid(
    const ManagedRuntimeInstancePaths& paths) {
  const auto& path = paths.pid_file_path;
  auto text = fs::read_file(path);
  if (!text) {
    if (text.error().is_not_found()) {
      return std::nullopt;
    }
    return std::unexpected(failure(Kind::PidFileRead, path, text.error().message()));
  }
  const std::string_view trimmed = fenwold::platform::text::trim_white_space(*text);
  if (trimmed.empty()) {
    return std::nullopt;
  }
  std::string_view digits = trimmed;
  if (digits.front() == '+') {
    digits.remove_prefix(1);
  }
  std::uint32_t pid = 0;
  const auto [end, parsed] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (digits.empty() || parsed != std::errc{} || end != digits.data() + digits.size()) {
    return std::unexpected(FenwoldRuntimeManagerError(
        Kind::PidFileParse, {path.string(), std::string(trimmed)}));
  }
  return pid;
}

std::expected<void, FenwoldRuntimeManagerError> remove_pid_file(const std::filesystem::path& path) {
  if (auto removed = fs::remove_file(path); !removed && !removed.error().is_not_found()) {
    return std::unexpected(failure(Kind::ManagedPathRemove, path, removed.error().message()));
  }
  return {};
}

bool process_running_for_pid(std::uint32_t pid) {
  if (!signalable(pid)) {
    return false;
  }
  // Signal 0 only asks whether the pid may be signalled: a pid that is gone
  // or belongs to another user's process is not the instance's daemon.
  if (::kill(static_cast<pid_t>(pid), 0) != 0) {
    return false;
  }
  // Ended but not yet reaped by its parent, it runs no more; where the
  // system does not tell, the signal's answer stands.
  return process_state(pid).value_or('R') != 'Z';
}

std::expected<bool, FenwoldRuntimeManagerError> process_running(
    const ManagedRuntimeInstancePaths& paths) {
  auto pid = read_pid(paths);
  FENWOLD_TRY(pid);
  return pid->has_value() && instance_process_alive(**pid, paths);
}

std::expected<void, FenwoldRuntimeManagerError> signal_process(std::uint32_t pid,
                                                               std::string_view signal,
                                                               SignalReach reach) {
  const std::string pid_text = std::to_string(pid);
  const std::string signal_text(signal);
  const auto number = signal_number(signal);
  const char* refusal = !signalable(pid) ? "pid out of range"
                        : !number        ? "unknown signal"
                                         : nullptr;
  if (refusal != nullptr) {
    return std::unexpected(
        FenwoldRuntimeManagerError(Kind::ProcessSignal, {pid_text, signal_text, refusal}));
  }
  const auto target = static_cast<pid_t>(pid);
  // A process or group that ended since it was probed has nothing left to
  // signal; the next probe sees it gone.
  if (::kill(reach == SignalReach::Group ? -target : target, *number) != 0 && errno != ESRCH) {
    return std::unexpected(FenwoldRuntimeManagerError(
        Kind::ProcessStop, {pid_text, fmt::format("`kill {}` failed: {}", signal_text,
                                                  errno_text())}));
  }
  return {};
}

std::expected<bool, FenwoldRuntimeManagerError> stop_process(
    const ManagedRuntimeInstancePaths& paths) {
  auto read = read_pid(paths);
  FENWOLD_TRY(read);
  if (!read->has_value()) {
    return false;
  }
  const std::uint32_t pid = **read;
  if (!instance_process_alive(pid, paths)) {
    // A stale pid file: nothing of the instance runs under that pid.
    FENWOLD_TRY(forget_process(paths));
    return false;
  }
  // A daemon this program started leads a group of its own, so what it
  // started (a wrapper script's daemon) is stopped with it; one started
  // before daemons had their own group is signalled alone.
  const SignalReach reach = leads_process_group(pid) ? SignalReach::Group : SignalReach::Process;
  for (std::string_view signal : {"-TERM", "-KILL"}) {
    FENWOLD_TRY(signal_process(pid, signal, reach));
    if (ended_within_rounds(pid, paths, reach)) {
      FENWOLD_TRY(forget_process(paths));
      return true;
    }
  }
  return std::unexpected(FenwoldRuntimeManagerError(
      Kind::ProcessStop,
      {std::to_string(pid), "process did not exit after terminate and force-kill attempts"}));
}

}  // namespace fenwold_runtime_manager::lifecycle
