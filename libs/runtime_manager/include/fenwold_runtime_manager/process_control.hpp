#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fenwold/platform/fs/file_descriptor.hpp"
#include "fenwold/platform/process/process.hpp"
#include "fenwold_runtime_manager/error.hpp"
#include "fenwold_runtime_manager/paths.hpp"

namespace fenwold_runtime_manager::lifecycle {

using error::FenwoldRuntimeManagerError;
using paths::ManagedRuntimeInstancePaths;

// A log file open for appending, closed when released.
using LogFile = fenwold::platform::fs::FileDescriptor;

// Opens `path` for appending, creating it (0666 less the umask) and its
// folder when missing. Failures: DirectoryCreate, LogFileOpen.
std::expected<LogFile, FenwoldRuntimeManagerError> open_log_file(const std::filesystem::path& path);

// Starts `binary` with `arguments` and the inherited environment with
// `additions` set on top, in a session and process group of its own with
// no descriptor of ours but its standard three: standard input from the
// null device, standard output and error appended to the instance's two
// logs. The child waits before it runs the binary until its start time
// (record_start_time) and then its pid (decimal, no line end) are written
// and flushed; it is never waited for. A failure, or a kill of this
// process, before then ends the child unrun. Failures: the layout's and
// logs' errors, the start time's, PidFileWrite, ProcessSpawn (the pid file
// and start time removed again).
std::expected<std::uint32_t, FenwoldRuntimeManagerError> start_process(
    const std::filesystem::path& binary, const std::vector<std::string>& arguments,
    const std::vector<fenwold::platform::process::EnvironmentVariable>& additions,
    const ManagedRuntimeInstancePaths& paths);

// The pid in the pid file, surrounding white space allowed and one leading
// "+"; none when the file is missing or blank. Failures: PidFileRead,
// PidFileParse (the trimmed text is no unsigned 32-bit number).
std::expected<std::optional<std::uint32_t>, FenwoldRuntimeManagerError> read_pid(
    const ManagedRuntimeInstancePaths& paths);

// Removes the pid file; a missing one counts as removed. Failure:
// ManagedPathRemove.
std::expected<void, FenwoldRuntimeManagerError> remove_pid_file(const std::filesystem::path& path);

// Whether `pid` is a live process of this user (a zombie is not), asked of
// the system itself (signal 0, then the process state), so no command and
// no PATH is involved. Pids outside 1..2147483647, which a signal would
// take for a process group or every process, are never alive. Never fails;
// where the system does not tell the state, a pid that takes signal 0
// counts as alive.
bool process_running_for_pid(std::uint32_t pid);

// Whether the instance's pid file names a live process that is the
// instance's own (is_instance_process), so that a stale pid file naming a
// process that reused the pid is never taken for the instance.
std::expected<bool, FenwoldRuntimeManagerError> process_running(
    const ManagedRuntimeInstancePaths& paths);

// Whom a signal reaches: the process alone, or every process of the group
// it leads.
enum class SignalReach { Process, Group };

// Sends `signal` ("-TERM" or "-KILL") to `pid`, or to the group it leads,
// through the system call. A process or group that has already ended
// counts as signalled. Failures: ProcessSignal for a pid out of range or
// another signal, ProcessStop "`kill {signal}` failed: {cause}" when the
// system refuses the signal.
std::expected<void, FenwoldRuntimeManagerError> signal_process(
    std::uint32_t pid, std::string_view signal, SignalReach reach = SignalReach::Process);

// Stops the instance's process: no pid or not the instance's live process
// (the pid file and start time are then removed) gives false; otherwise
// TERM, up to 20 probes 100 ms apart, KILL, up to 20 more, each signal to
// the process group the process leads (to the process alone when it leads
// none), until it and its whole group have ended; then the pid
// file and start time are removed and the result is true. Each probe asks
// again whether the pid is the instance's process, so a pid that stopped
// being it counts as ended and is never sent the KILL. A process alive
// after both fails with ProcessStop "process did not exit after terminate
// and force-kill attempts", the pid file kept.
std::expected<bool, FenwoldRuntimeManagerError> stop_process(
    const ManagedRuntimeInstancePaths& paths);

}  // namespace fenwold_runtime_manager::lifecycle
