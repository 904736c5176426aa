#include "fenwold/platform/process/process_mark.hpp"

#include <cerrno>
#include <string_view>

#include <signal.h>
#include <unistd.h>

#include <fmt/format.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/text/decimal_digits.hpp"

namespace fenwold::platform::process {

namespace {

// In /proc/<pid>/stat the command name, in parentheses, may itself hold
// spaces and parentheses; after its last ")" come fields 3, 4, ... each
// after one space.
constexpr int state_field = 3;
constexpr int start_time_field = 22;

// Whether some process, a zombie included, has the pid. Only "no such
// process" says none: a process this one may not signal still runs.
bool pid_in_use(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

std::optional<std::string> process_stat_field(pid_t pid, int field) {
  const auto stat = fs::read_file(fmt::format("/proc/{}/stat", pid));
  if (!stat) {
    return std::nullopt;
  }
  const std::size_t name_end = stat->rfind(')');
  if (name_end == std::string::npos) {
    return std::nullopt;
  }
  std::string_view rest = std::string_view(*stat).substr(name_end + 1);
  for (int skipped = state_field; skipped < field; ++skipped) {
    const std::size_t next = rest.find(' ', 1);
    if (next == std::string_view::npos) {
      return std::nullopt;
    }
    rest.remove_prefix(next);
  }
  rest.remove_prefix(1);
  return std::string(rest.substr(0, rest.find(' ')));
}

std::optional<std::uint64_t> process_start_time(pid_t pid) {
  const auto started = process_stat_field(pid, start_time_field);
  return started ? text::parse_decimal_digits(*started) : std::nullopt;
}

ProcessMark current_process_mark() {
  const pid_t pid = ::getpid();
  return {.pid = pid, .start_time = process_start_time(pid)};
}

bool has_ended(const ProcessMark& mark) {
  if (mark.pid <= 0) {
    // Not one process: kill() would ask about a whole group.
    return false;
  }
  if (!pid_in_use(mark.pid)) {
    return true;
  }
  if (process_stat_field(mark.pid, state_field) == "Z") {
    return true;
  }
  const std::optional<std::uint64_t> started = process_start_time(mark.pid);
  return mark.start_time && started && *started != *mark.start_time;
}

}  // namespace fenwold::platform::process
