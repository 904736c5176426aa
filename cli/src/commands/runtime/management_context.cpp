/*
 * Gives the runtime commands their shared groundwork: loading the management context, locking an
 * instance, recording it and building a base report. A command loads the context, resolves a
 * target from it, calls `lock_target`, and then hands its changed record to `record_instance`. The
 * last two each replace `context.registry` as a whole, so references into the old one must not be
 * kept across them. Failures of the runtime manager are turned into `RuntimeError` on the way out.
 */
#include "commands/runtime/management_context.hpp"

#include <algorithm>

#include "error/library_errors.hpp"
#include "fenwold_runtime_manager/contract_parser.hpp"
#include "fenwold_runtime_manager/instance_files.hpp"
#include "fenwold_runtime_manager/registry.hpp"
#include "fenwold_runtime_paths/selection.hpp"

namespace fenwold::commands::runtime {

using error::RuntimeError;

std::expected<ManagedRuntimeContext, error::RuntimeError> load_management_context(
    const fenwold::config::RuntimeConfig& config) {
  auto contract = fenwold_runtime_manager::parse_contract_str(
      fenwold_runtime_manager::MANAGEMENT_CONTRACT_TOML);
  if (!contract) {
    return std::unexpected(error::RuntimeError::wrap(error::RuntimeError::Kind::RuntimeManager,
                                                      contract.error().message()));
  }
  auto selection = fenwold_runtime_paths::FenwoldRuntimePathSelection::from_profile_value(
      config.paths.profile, config.paths.repo_local_root);
  if (!selection) {
    return std::unexpected(error::RuntimeError::message(selection.error().message()));
  }
  auto context = fenwold_runtime_manager::managed::load_management_context_with_selection(
      std::move(*contract), fenwold_runtime_paths::FenwoldPathResolver::current(), *selection);
  if (!context) {
    return std::unexpected(error::RuntimeError::wrap(error::RuntimeError::Kind::RuntimeManager,
                                                      context.error().message()));
  }
  return std::move(*context);
}

std::expected<fenwold_runtime_manager::lifecycle::InstanceLock, error::RuntimeError> lock_target(
    ManagedRuntimeContext& context, ManagedRuntimeTarget& target) {
  auto lock = fenwold_runtime_manager::lifecycle::lock_instance(*target.instance_paths);
  if (!lock) {
    return std::unexpected(error::manager_error(lock.error()));
  }
  // The order matters: read before the lock, the registry could still be changed by the command
  // that holds it.
  auto registry =
      fenwold_runtime_manager::registry::load_registry(context.shared_paths.instance_registry_path);
  if (!registry) {
    return std::unexpected(error::manager_error(registry.error()));
  }
  context.registry = std::move(*registry);
  // Bound after the assignment above, so the search runs over the fresh registry.
  const auto& instances = context.registry.instances;
  const auto record = std::ranges::find_if(instances, [&](const auto& candidate) {
    return candidate.runtime_id == target.runtime_id &&
           candidate.instance_id == target.instance_id;
  });
  // The record is copied, so it survives a later replacement of the registry. It becomes empty
  // when the instance is no longer registered, so callers have to check it again after locking.
  target.instance_record = record != instances.end() ? std::optional(*record) : std::nullopt;
  // The caller has to keep the returned lock alive for as long as it works on the instance.
  return std::move(*lock);
}

// Also the starting point for success reports: install and config set take the identity fields
// from here and overwrite `state` and `code`.
ManagedRuntimeActionReport runtime_action_unconfigured(const ManagedRuntimeTarget& target,
                                                       ManagedRuntimeAction action,
                                                       std::string detail) {
  ManagedRuntimeActionReport report;
  report.action = fenwold_runtime_manager::managed::action_label(action);
  report.runtime_id = target.runtime_id;
  report.instance_id = target.instance_id;
  report.instance_source = target.instance_source;
  report.runtime_group = fenwold_runtime_manager::managed::group_label(target.group);
  report.state = ManagedRuntimeActionState::not_installed;
  report.source = fenwold_runtime_manager::managed::action_source;
  report.detail = std::move(detail);
  report.code = fenwold_runtime_manager::managed::ReportCode::absent;
  return report;
}

std::expected<void, error::RuntimeError> record_instance(
    ManagedRuntimeContext& context,
    const fenwold_runtime_manager::paths::ManagedRuntimeInstancePaths& paths,
    const fenwold_runtime_manager::model::ManagedRuntimeInstanceRecord& record) {
  // The metadata file is written first; if the registry update then fails, the file is already new
  // while `context.registry` keeps its old content.
  if (auto written = fenwold_runtime_manager::lifecycle::write_instance_metadata(paths, record);
      !written) {
    return std::unexpected(error::manager_error(written.error()));
  }
  auto saved = fenwold_runtime_manager::registry::update_registry(
      context.shared_paths.instance_registry_path,
      [&](fenwold_runtime_manager::model::ManagedRuntimeInstanceRegistry& registry)
          -> std::expected<void, fenwold_runtime_manager::error::FenwoldRuntimeManagerError> {
        // The change goes into the registry that `update_registry` passes in, not into the
        // context's copy, which may be out of date for other instances.
        fenwold_runtime_manager::registry::upsert_instance(registry, record);
        return {};
      });
  if (!saved) {
    return std::unexpected(error::manager_error(saved.error()));
  }
  context.registry = std::move(*saved);
  return {};
}

}  // namespace fenwold::commands::runtime
