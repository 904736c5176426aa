#pragma once

#include <expected>
#include <string>

#include "error/runtime_error.hpp"
#include "fenwold_runtime_manager/instance_lock.hpp"
#include "fenwold_runtime_manager/instance_record.hpp"
#include "fenwold_runtime_manager/managed.hpp"
#include "fenwold_runtime_manager/managed_reports.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::runtime {

using fenwold_runtime_manager::managed::ManagedRuntimeAction;
using fenwold_runtime_manager::managed::ManagedRuntimeActionReport;
using fenwold_runtime_manager::managed::ManagedRuntimeActionState;
using fenwold_runtime_manager::managed::ManagedRuntimeContext;
using fenwold_runtime_manager::managed::ManagedRuntimeTarget;

// The built-in management contract, the shared paths of its active mode
// for the configured path profile, and the registry. Failures: the
// runtime manager error (contract, mode, paths, registry), or the message
// of a path profile that is no profile.
std::expected<ManagedRuntimeContext, error::RuntimeError> load_management_context(
    const fenwold::config::RuntimeConfig& config);

// Waits until this process holds the lock of the target's instance, then
// reads the registry again and takes the target's record from it: a
// command that held the lock before may have changed the record since the
// context was loaded. The target must have instance paths. Failures: the
// runtime manager errors of the lock and of the registry.
std::expected<fenwold_runtime_manager::lifecycle::InstanceLock, error::RuntimeError> lock_target(
    ManagedRuntimeContext& context, ManagedRuntimeTarget& target);

// Writes "instance.toml" and puts `record` into the registry under its
// lock; the context sees the registry as saved. Failures: the runtime
// manager errors of the two writes.
std::expected<void, error::RuntimeError> record_instance(
    ManagedRuntimeContext& context,
    const fenwold_runtime_manager::paths::ManagedRuntimeInstancePaths& paths,
    const fenwold_runtime_manager::model::ManagedRuntimeInstanceRecord& record);

// The "not installed" report of `action` for `target`: state
// "not_installed", code 1, `detail` as given.
ManagedRuntimeActionReport runtime_action_unconfigured(const ManagedRuntimeTarget& target,
                                                       ManagedRuntimeAction action,
                                                       std::string detail);

}  // namespace fenwold::commands::runtime
