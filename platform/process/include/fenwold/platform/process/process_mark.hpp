#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <sys/types.h>

namespace fenwold::platform::process {

// Field `field` (counted from 1, as proc(5) does) of /proc/<pid>/stat;
// none where the system does not tell (no /proc) or the pid is gone.
std::optional<std::string> process_stat_field(pid_t pid, int field);

// When the process `pid` started, in clock ticks since boot (field 22 of
// /proc/<pid>/stat). A later process that reuses the pid starts later, and
// no exec changes it, so the pid and this time together name one process.
// None where the system does not tell or the pid is gone.
std::optional<std::uint64_t> process_start_time(pid_t pid);

// One process as it can be told apart from any later one with its pid.
struct ProcessMark {
  pid_t pid = 0;
  std::optional<std::uint64_t> start_time{};  // none where the system does not tell

  friend bool operator==(const ProcessMark&, const ProcessMark&) = default;
};

// The calling process's mark.
ProcessMark current_process_mark();

// Whether the process `mark` names provably runs no more: no process has
// its pid, the one that has it is a zombie, or it started at another time
// than the mark says. A live pid whose start time cannot be compared, on
// either side, may still be the marked process and counts as running.
bool has_ended(const ProcessMark& mark);

}  // namespace fenwold::platform::process
