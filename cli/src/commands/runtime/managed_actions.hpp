#pragma once

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "fenwold/platform/clock/clock.hpp"
#include "error/runtime_error.hpp"
#include "commands/runtime/management_context.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::runtime {

// `time` in UTC as RFC 3339 text with the offset "+00:00" and as many
// fraction digits (none, 3, 6 or 9) as it needs.
std::string rfc3339_utc(std::chrono::system_clock::time_point time);

// Loads the context, resolves the target (the instance exactly as typed)
// and runs `action` on it when it is an active managed target; any other
// target gets its refusal report and nothing is written. Start and stop
// times are read from `clock`.
std::expected<ManagedRuntimeActionReport, error::RuntimeError> inspect_action(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
    std::string_view runtime_id, std::optional<std::string_view> instance_id,
    ManagedRuntimeAction action);

// Runs `action` on an active target: only "fenwoldd" is admitted (others
// get a "deferred" report); install, uninstall, start, stop or restart.
// The action holds the instance's lock throughout and sees the instance's
// record as the registry holds it once the lock is taken, so commands on
// one instance run one after the other; an install is planned (and one
// that could not finish refused) before the lock is taken.
std::expected<ManagedRuntimeActionReport, error::RuntimeError> execute_action(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
    ManagedRuntimeContext& context, ManagedRuntimeTarget target, ManagedRuntimeAction action);

// Starts the installed daemon unless it already runs, with its settings
// file and identity path, and records the start time `clock` gives. The
// binary named by the record must be a regular file inside the instance's
// install folder. Daemon files that cannot be relied on
// (services::managed::daemon_files_fault) give the "not installed" report
// with the fault as its detail, and nothing is started.
std::expected<ManagedRuntimeActionReport, error::RuntimeError> start_managed_fenwoldd(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
    ManagedRuntimeContext& context, const ManagedRuntimeTarget& target);

// Stops the daemon if it runs and records the stop time either way.
std::expected<ManagedRuntimeActionReport, error::RuntimeError> stop_managed_fenwoldd(
    const platform::clock::Clock& clock, ManagedRuntimeContext& context,
    const ManagedRuntimeTarget& target);

}  // namespace fenwold::commands::runtime
