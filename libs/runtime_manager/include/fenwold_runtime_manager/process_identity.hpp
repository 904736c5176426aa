#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>

#include "fenwold/platform/process/process_mark.hpp"
#include "fenwold_runtime_manager/error.hpp"
#include "fenwold_runtime_manager/paths.hpp"

namespace fenwold_runtime_manager::lifecycle {

using error::FenwoldRuntimeManagerError;
using paths::ManagedRuntimeInstancePaths;

using fenwold::platform::process::process_start_time;

// The state letter of the process `pid` (field 3 of /proc/<pid>/stat: "R"
// running, "S" sleeping, "Z" ended but not yet reaped, ...). None where the
// system does not tell (no /proc) or the pid is gone.
std::optional<char> process_state(std::uint32_t pid);

// Whether `pid` leads a process group (its group id is its pid), as a
// daemon this program starts does.
bool leads_process_group(std::uint32_t pid);

// Whether the process group `group` has a member that is alive and not a
// zombie, as /proc tells; false where there is no /proc.
bool process_group_alive(std::uint32_t group);

// "runtime.start-time" beside the pid file: the start time of the process
// the pid file names, in decimal, written when this program starts it.
std::filesystem::path start_time_path(const ManagedRuntimeInstancePaths& paths);

// Writes the start time of the just started `pid` beside the pid file, or
// removes an earlier one where the system does not tell it, so that it
// never pairs with another pid. Failures: PidFileWrite, ManagedPathRemove.
std::expected<void, FenwoldRuntimeManagerError> record_start_time(
    std::uint32_t pid, const ManagedRuntimeInstancePaths& paths);

// Removes the recorded start time; a missing one counts as removed.
// Failure: ManagedPathRemove.
std::expected<void, FenwoldRuntimeManagerError> remove_start_time(
    const ManagedRuntimeInstancePaths& paths);

// Whether the live process `pid` is the one this program started for the
// instance. With a recorded start time, its own start time must be that
// one, whatever program it runs now. Without one (a pid file written
// before start times were kept), the program it runs must lie inside the
// install folder, where the system can tell (as Linux does through /proc).
bool is_instance_process(std::uint32_t pid, const ManagedRuntimeInstancePaths& paths);

}  // namespace fenwold_runtime_manager::lifecycle
