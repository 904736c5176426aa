/*
 * Decides whether a pid still belongs to a managed runtime instance, and reads process state and
 * group membership from the system. record_start_time stores a process's start time in the
 * instance's run folder; is_instance_process later compares it with the start time the pid has
 * now, so a pid the system has handed to another process does not match. With no recorded time it
 * falls back on where the pid's program lies.
 */
#include "fenwold_runtime_manager/process_identity.hpp"

#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include <fmt/format.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/process/process_mark.hpp"
#include "fenwold/platform/text/decimal_digits.hpp"
#include "fenwold/platform/text/white_space.hpp"

namespace fenwold_runtime_manager::lifecycle {

namespace {

namespace fs = fenwold::platform::fs;
using fenwold::platform::process::process_stat_field;
using fenwold::platform::text::parse_decimal_digits;
using Kind = FenwoldRuntimeManagerError::Kind;

constexpr std::string_view start_time_file_name = "runtime.start-time";
// Fields of a process's /proc stat line, counted from 1 as in proc(5): the state is the third and
// the process group the fifth.
constexpr int state_field = 3;
constexpr int group_field = 5;
constexpr std::uint64_t largest_pid = std::numeric_limits<pid_t>::max();

// Whether `pid` runs a program from inside `install_dir`. Where /proc does
// not exist the system cannot tell, and the pid is trusted.
bool runs_from(std::uint32_t pid, const std::filesystem::path& install_dir) {
  if (!std::filesystem::exists("/proc/self/exe")) {
    return true;
  }
  std::error_code failed;
  // The link cannot be read once the process is gone, or when it belongs to a user this one may
  // not inspect; either way the pid does not count.
  const std::filesystem::path program =
      std::filesystem::read_symlink(fmt::format("/proc/{}/exe", pid), failed);
  if (failed) {
    return false;
  }
  // /proc names the program with its symlinks resolved, so the install folder must be resolved too
  // before the two are compared.
  const std::filesystem::path folder = std::filesystem::weakly_canonical(install_dir, failed);
  return !failed && paths::lies_below(program, folder);
}

}  // namespace

std::optional<char> process_state(std::uint32_t pid) {
  const auto state = process_stat_field(static_cast<pid_t>(pid), state_field);
  return state && !state->empty() ? std::optional<char>(state->front()) : std::nullopt;
}

bool leads_process_group(std::uint32_t pid) {
  // Without the range check 4294967295 would become -1 as a pid, and getpgid's failure result,
  // also -1, would make it look like a group leader.
  return pid <= largest_pid && ::getpgid(static_cast<pid_t>(pid)) == static_cast<pid_t>(pid);
}

bool process_group_alive(std::uint32_t group) {
  std::error_code failed;
  for (std::filesystem::directory_iterator entry("/proc", failed), end; !failed && entry != end;
       entry.increment(failed)) {
    const auto pid = parse_decimal_digits(entry->path().filename().string());
    if (!pid || *pid > largest_pid) {
      continue;
    }
    const auto member = static_cast<pid_t>(*pid);
    const auto state = process_stat_field(member, state_field);
    // A zombie keeps its group until it is reaped but no longer runs, so it does not keep the
    // group alive.
    if (state && *state != "Z" &&
        process_stat_field(member, group_field) == std::to_string(group)) {
      return true;
    }
  }
  return false;
}

std::filesystem::path start_time_path(const ManagedRuntimeInstancePaths& paths) {
  return paths.run_dir / start_time_file_name;
}

std::expected<void, FenwoldRuntimeManagerError> record_start_time(
    std::uint32_t pid, const ManagedRuntimeInstancePaths& paths) {
  const std::optional<std::uint64_t> started = process_start_time(pid);
  // A file left from an earlier process would make is_instance_process reject this pid; without
  // one it checks the program's path instead.
  if (!started) {
    return remove_start_time(paths);
  }
  const std::filesystem::path path = start_time_path(paths);
  if (auto written = fs::write_file_atomic(path, std::to_string(*started)); !written) {
    return std::unexpected(
        FenwoldRuntimeManagerError(Kind::PidFileWrite, {path.string(), written.error().message()}));
  }
  return {};
}

std::expected<void, FenwoldRuntimeManagerError> remove_start_time(
    const ManagedRuntimeInstancePaths& paths) {
  const std::filesystem::path path = start_time_path(paths);
  if (auto removed = fs::remove_file(path); !removed && !removed.error().is_not_found()) {
    return std::unexpected(FenwoldRuntimeManagerError(Kind::ManagedPathRemove,
                                                      {path.string(), removed.error().message()}));
  }
  return {};
}

bool is_instance_process(std::uint32_t pid, const ManagedRuntimeInstancePaths& paths) {
  const auto recorded = fs::read_file(start_time_path(paths));
  if (!recorded) {
    // A start time that is there but cannot be read proves nothing.
    return recorded.error().is_not_found() && runs_from(pid, paths.install_dir);
  }
  const auto expected =
      parse_decimal_digits(fenwold::platform::text::trim_white_space(*recorded));
  const auto actual = process_start_time(pid);
  // An unparsable record, or a process whose start time is not known, gives false.
  return expected && actual && *expected == *actual;
}

}  // namespace fenwold_runtime_manager::lifecycle
