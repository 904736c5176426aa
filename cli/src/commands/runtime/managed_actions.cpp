/*
 * Installs, uninstalls, starts, stops and restarts instances of the managed daemon and reports the
 * outcome. A request is resolved to a target, and an active one goes to `execute_action`, which
 * plans an install, takes the instance lock and lets `perform` choose the action. Refusals, such
 * as an instance that is not installed, come back as ordinary reports, while failures come back as
 * errors. The start and stop functions take no lock in their own bodies and rely on the one
 * already held on this path. The context is shared by all steps and carries the registry.
 */
#include "commands/runtime/managed_actions.hpp"

#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "error/library_errors.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold_runtime_manager/instance_files.hpp"
#include "fenwold_runtime_manager/paths.hpp"
#include "fenwold_runtime_manager/process_control.hpp"
#include "fenwold_runtime_manager/registry.hpp"
#include "services/managed/daemon_files_check.hpp"
#include "commands/runtime/managed_install.hpp"

namespace fenwold::commands::runtime {

namespace {

using fenwold_runtime_manager::error::FenwoldRuntimeManagerError;
using fenwold_runtime_manager::model::ManagedRuntimeInstanceRecord;
using fenwold_runtime_manager::model::ManagedRuntimeInstanceRegistry;
using error::RuntimeError;
namespace lifecycle = fenwold_runtime_manager::lifecycle;
namespace managed = fenwold_runtime_manager::managed;
using fenwold_runtime_manager::paths::lies_below;

// The one runtime id that `execute_action` acts on; others are only inspected.
constexpr std::string_view daemon_name = "fenwoldd";
constexpr std::string_view missing_paths =
    "active managed runtime is missing predicted instance paths";
constexpr std::string_view identity_file_name = "identity.secret.json";

std::string not_installed(const ManagedRuntimeTarget& target) {
  return fmt::format("managed runtime `{}` instance `{}` is not installed", target.runtime_id,
                     target.instance_id);
}

// Borrows the unconfigured report for the fields that describe the target, then overwrites state
// and code. The code `reported` is what `restart` looks for to tell a completed action from a
// refusal.
ManagedRuntimeActionReport done(const ManagedRuntimeTarget& target, ManagedRuntimeAction action,
                                ManagedRuntimeActionState state, std::string detail) {
  ManagedRuntimeActionReport report =
      runtime_action_unconfigured(target, action, std::move(detail));
  report.state = state;
  report.code = managed::ReportCode::reported;
  return report;
}

// The record's binary may only be a regular file inside the install
// folder: the registry is a plain file any local process can edit.
std::expected<void, error::RuntimeError> check_installed_binary(
    const ManagedRuntimeInstanceRecord& record, const std::filesystem::path& install_dir) {
  // Normalising folds ".." by text alone, so "install/../other" becomes "other" and fails the
  // inside test below.
  const std::filesystem::path binary = record.binary_path.lexically_normal();
  std::error_code status_failed;
  // `symlink_status` does not follow the last component, so a binary that is itself a link is
  // refused, as is a missing one.
  const bool regular = std::filesystem::symlink_status(binary, status_failed).type() ==
                       std::filesystem::file_type::regular;
  // Its folder with every link resolved must still be inside, so a linked
  // folder cannot lead out.
  std::error_code folder_failed;
  std::error_code install_failed;
  const auto real_folder = std::filesystem::canonical(binary.parent_path(), folder_failed);
  const auto real_install = std::filesystem::canonical(install_dir, install_failed);
  // The first inside test judges the path as written, the second the folders with links resolved.
  // The file name can be joined back unresolved because the binary was found to be a regular file,
  // not a link.
  if (folder_failed || install_failed || !regular ||
      !lies_below(binary, install_dir.lexically_normal()) ||
      !lies_below(real_folder / binary.filename(), real_install)) {
    return std::unexpected(error::manager_error(FenwoldRuntimeManagerError(
        FenwoldRuntimeManagerError::Kind::ManagedFileRead,
        {record.binary_path.string(),
         fmt::format("not a regular file inside the install folder {}", install_dir.string())})));
  }
  return {};
}

// The files go first and the registry record last. If removing the files fails, the record is
// still there and the uninstall can be requested again.
std::expected<ManagedRuntimeActionReport, error::RuntimeError> uninstall(
    ManagedRuntimeContext& context, const ManagedRuntimeTarget& target) {
  if (!target.instance_paths) {
    return runtime_action_unconfigured(target, ManagedRuntimeAction::Uninstall,
                                       std::string(missing_paths));
  }
  if (!target.instance_record) {
    return runtime_action_unconfigured(target, ManagedRuntimeAction::Uninstall,
                                       not_installed(target));
  }
  const auto& paths = *target.instance_paths;
  (void)lifecycle::stop_process(paths);  // the folders go whether or not it stopped
  if (auto removed = lifecycle::remove_instance_artifacts(paths); !removed) {
    return std::unexpected(error::manager_error(removed.error()));
  }
  // The edit is made on the registry handed to the callback, not on the copy in the context. The
  // result of the removal is ignored, so it cannot turn the uninstall into a failure.
  auto saved = fenwold_runtime_manager::registry::update_registry(
      context.shared_paths.instance_registry_path,
      [&](ManagedRuntimeInstanceRegistry& registry)
          -> std::expected<void, FenwoldRuntimeManagerError> {
        (void)fenwold_runtime_manager::registry::remove_instance(
            registry, target.instance_record->runtime_id, target.instance_record->instance_id);
        return {};
      });
  if (!saved) {
    return std::unexpected(error::manager_error(saved.error()));
  }
  // The context takes over the saved registry so that later readers of it do not see the old
  // contents.
  context.registry = std::move(*saved);
  // The report names the folder above the install folder: "/a/b/install" gives "/a/b". A path with
  // no parent is named as it is.
  const std::filesystem::path removed_root =
      paths.install_dir.has_parent_path() ? paths.install_dir.parent_path() : paths.install_dir;
  return done(target, ManagedRuntimeAction::Uninstall, ManagedRuntimeActionState::uninstalled,
              fmt::format("uninstalled managed {} instance `{}` and removed {}", daemon_name,
                          target.instance_id, removed_root.string()));
}

// A daemon that was already stopped does not prevent a restart, because stop reports that case
// with the same code as a real stop. A refusal or error from stop is returned unchanged, and
// nothing is started.
std::expected<ManagedRuntimeActionReport, error::RuntimeError> restart(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
    ManagedRuntimeContext& context, const ManagedRuntimeTarget& target) {
  auto stopped = stop_managed_fenwoldd(clock, context, target);
  if (!stopped || stopped->code != managed::ReportCode::reported) {
    return stopped;
  }
  // Stop saved a new record, but `target` still holds the one from before. Start saves a copy of
  // its target's record, so giving it the old target would write back a record without the new
  // stop time.
  auto again = managed::resolve_runtime_target(context, daemon_name, target.instance_id);
  if (!again) {
    return std::unexpected(error::manager_error(again.error()));
  }
  auto started = start_managed_fenwoldd(config, clock, context, *again);
  // A start refused (an incomplete install) is the result as it stands.
  if (!started || started->code != managed::ReportCode::reported) {
    return started;
  }
  // The start report is reused and relabelled, so its state still describes the running daemon
  // while action and detail speak of the restart.
  ManagedRuntimeActionReport report = std::move(*started);
  report.action = managed::action_label(ManagedRuntimeAction::Restart);
  report.detail =
      fmt::format("restarted managed {} instance `{}`", daemon_name, report.instance_id);
  report.mutates_bindings = false;
  report.next_step.reset();
  return report;
}

// `install_plan` is that of an install on a target with instance paths.
std::expected<ManagedRuntimeActionReport, error::RuntimeError> perform(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
    ManagedRuntimeContext& context, const ManagedRuntimeTarget& target,
    ManagedRuntimeAction action, std::optional<InstallPlan> install_plan) {
  switch (action) {
    case ManagedRuntimeAction::Install:
      // `execute_action` makes a plan for every install that has instance paths, so an absent plan
      // means that the paths are missing.
      if (!install_plan) {
        return runtime_action_unconfigured(target, action, std::string(missing_paths));
      }
      return install_managed_daemon(context, target, std::move(*install_plan));
    case ManagedRuntimeAction::Uninstall:
      return uninstall(context, target);
    case ManagedRuntimeAction::Start:
      return start_managed_fenwoldd(config, clock, context, target);
    case ManagedRuntimeAction::Stop:
      return stop_managed_fenwoldd(clock, context, target);
    case ManagedRuntimeAction::Restart:
      return restart(config, clock, context, target);
    // Setting configuration is not carried out here; it falls through to the inspection report
    // below.
    case ManagedRuntimeAction::ConfigSet:
      break;
  }
  return managed::inspect_runtime_action(target, action);
}

}  // namespace

// Writes the shortest of no, three, six or nine fraction digits that loses nothing: 250,000,000 ns
// gives ".250", 250,000 ns gives ".000250" and 1,500 ns gives ".000001500". A time 1.25 s after
// the epoch becomes "1970-01-01T00:00:01.250+00:00".
std::string rfc3339_utc(std::chrono::system_clock::time_point time) {
  const auto since_epoch = time.time_since_epoch();
  // Rounding down rather than towards zero keeps the remainder from going negative before 1970:
  // -1.5 s splits into -2 s and +500 ms.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
  const auto nanoseconds =
      std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - seconds).count();
  const std::time_t whole = static_cast<std::time_t>(seconds.count());
  std::tm parts{};
  ::gmtime_r(&whole, &parts);
  std::string fraction;
  if (nanoseconds % 1'000'000 == 0 && nanoseconds != 0) {
    fraction = fmt::format(".{:03}", nanoseconds / 1'000'000);
  } else if (nanoseconds % 1'000 == 0 && nanoseconds != 0) {
    fraction = fmt::format(".{:06}", nanoseconds / 1'000);
  } else if (nanoseconds != 0) {
    fraction = fmt::format(".{:09}", nanoseconds);
  }
  // `tm_year` counts from 1900 and `tm_mon` from 0, hence the two additions. The offset is fixed
  // because `gmtime_r` gives UTC.
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}+00:00", parts.tm_year + 1900,
                     parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                     fraction);
}

// Entry point for callers that have only ids. It loads a context of its own, which lasts for this
// one call.
std::expected<ManagedRuntimeActionReport, error::RuntimeError> inspect_action(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
    std::string_view runtime_id, std::optional<std::string_view> instance_id,
    ManagedRuntimeAction action) {
  auto context = load_management_context(config);
  FENWOLD_TRY(context);
  auto target = managed::resolve_runtime_target(*context, runtime_id, instance_id);
  if (!target) {
    return std::unexpected(error::manager_error(target.error()));
  }
  // A target outside the active group is described but never acted on, so no lock is taken for it
  // here.
  if (target->group != managed::ManagedRuntimeGroup::Active) {
    return managed::inspect_runtime_action(*target, action);
  }
  return execute_action(config, clock, *context, std::move(*target), action);
}

// The order matters: admit the runtime, plan the install, take the lock, then act. An error in
// planning or locking returns before `perform` is reached.
std::expected<ManagedRuntimeActionReport, error::RuntimeError> execute_action(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
    ManagedRuntimeContext& context, ManagedRuntimeTarget target, ManagedRuntimeAction action) {
  if (target.runtime_id != daemon_name) {
    return managed::inspect_runtime_action(
        target, action,
        fmt::format("runtime `{}` is not admitted as an active managed implementation in this wave",
                    target.runtime_id));
  }
  // An install that could not finish is refused before anything is
  // written, the lock file included.
  std::optional<InstallPlan> install_plan;
  // Without instance paths no plan is made, and `perform` turns that into a refusal instead of an
  // error.
  if (action == ManagedRuntimeAction::Install && target.instance_paths) {
    auto planned = plan_install(context, target);
    FENWOLD_TRY(planned);
    install_plan.emplace(std::move(*planned));
  }
  // Held until the action ends, restart's two halves included.
  std::optional<lifecycle::InstanceLock> lock;
  // A target without paths goes on unlocked. That holds because install, uninstall, start, stop
  // and restart all refuse such a target before they change anything.
  if (target.instance_paths) {
    auto locked = lock_target(context, target);
    FENWOLD_TRY(locked);
    lock.emplace(std::move(*locked));
  }
  return perform(config, clock, context, target, action, std::move(install_plan));
}

// All checks come before the process is started, and the record is saved after it. An error from
// that last save therefore does not mean that the daemon is not running.
std::expected<ManagedRuntimeActionReport, error::RuntimeError> start_managed_fenwoldd(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
    ManagedRuntimeContext& context, const ManagedRuntimeTarget& target) {
  if (!target.instance_paths) {
    return runtime_action_unconfigured(target, ManagedRuntimeAction::Start,
                                       std::string(missing_paths));
  }
  if (!target.instance_record) {
    return runtime_action_unconfigured(
        target, ManagedRuntimeAction::Start,
        fmt::format("managed runtime `{}` instance `{}` is not installed; run `fenwold runtime "
                    "install {}` first",
                    target.runtime_id, target.instance_id, target.runtime_id));
  }
  const auto& paths = *target.instance_paths;
  // Works on a copy, since the target is const; the changed record reaches the registry only
  // through `record_instance`.
  ManagedRuntimeInstanceRecord record = *target.instance_record;
  auto running = lifecycle::process_running(paths);
  if (!running) {
    return std::unexpected(error::manager_error(running.error()));
  }
  // A second start counts as done, but it launches nothing and leaves the recorded start time
  // alone.
  if (*running) {
    return done(target, ManagedRuntimeAction::Start, ManagedRuntimeActionState::running,
                fmt::format("managed {} instance `{}` is already running from {}", daemon_name,
                            target.instance_id, record.binary_path.string()));
  }
  // A fault in the daemon's files is something to report, so it becomes a refusal with the fault
  // as its detail. The binary check after it returns an error instead.
  if (auto fault = services::managed::daemon_files_fault(
          target.instance_id, record.config_path, services::managed::bridge_token_path(paths))) {
    return runtime_action_unconfigured(target, ManagedRuntimeAction::Start, std::move(*fault));
  }
  FENWOLD_TRY(check_installed_binary(record, paths.install_dir));
  const std::vector<std::string> arguments{
      "--config", record.config_path.string(), "--identity",
      (paths.secrets_dir / identity_file_name).string(), "--allow-generate-identity"};
  // Passes on this command's own path profile. The local root is added only for the "repo_local"
  // profile, and only if one is set.
  std::vector<platform::process::EnvironmentVariable> additions{
      {"FENWOLDD_PATHS_PROFILE", config.paths.profile}};
  if (config.paths.profile == "repo_local" && config.paths.repo_local_root) {
    additions.push_back({"FENWOLDD_PATHS_REPO_LOCAL_ROOT", config.paths.repo_local_root->string()});
  }
  auto pid = lifecycle::start_process(record.binary_path, arguments, additions, paths);
  if (!pid) {
    return std::unexpected(error::manager_error(pid.error()));
  }
  // Stamped only once a pid has been returned, so a failed launch keeps the previous start time.
  record.last_started_at = rfc3339_utc(clock.now());
  FENWOLD_TRY(record_instance(context, *target.instance_paths, record));
  return done(target, ManagedRuntimeAction::Start, ManagedRuntimeActionState::running,
              fmt::format("started managed {} instance `{}` with pid {} using config {}",
                          daemon_name, target.instance_id, *pid, record.config_path.string()));
}

// Stopping an instance that is not running is a success, which lets `restart` use this function
// without asking first.
std::expected<ManagedRuntimeActionReport, error::RuntimeError> stop_managed_fenwoldd(
    const platform::clock::Clock& clock, ManagedRuntimeContext& context,
    const ManagedRuntimeTarget& target) {
  if (!target.instance_paths) {
    return runtime_action_unconfigured(target, ManagedRuntimeAction::Stop,
                                       std::string(missing_paths));
  }
  if (!target.instance_record) {
    return runtime_action_unconfigured(target, ManagedRuntimeAction::Stop, not_installed(target));
  }
  ManagedRuntimeInstanceRecord record = *target.instance_record;
  auto stopped = lifecycle::stop_process(*target.instance_paths);
  if (!stopped) {
    return std::unexpected(error::manager_error(stopped.error()));
  }
  // The stop time is renewed even if the process was already stopped; `*stopped` affects only the
  // wording of the detail.
  record.last_stopped_at = rfc3339_utc(clock.now());
  FENWOLD_TRY(record_instance(context, *target.instance_paths, record));
  return done(target, ManagedRuntimeAction::Stop, ManagedRuntimeActionState::stopped,
              *stopped
                  ? fmt::format("stopped managed {} instance `{}`", daemon_name, target.instance_id)
                  : fmt::format("managed {} instance `{}` was already stopped", daemon_name,
                                target.instance_id));
}

}  // namespace fenwold::commands::runtime
