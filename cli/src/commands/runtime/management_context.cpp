#include "commands/runtime/management_context.hpp"

#include "fenwold_runtime_manager/contract_parser.hpp"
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

}  // namespace fenwold::commands::runtime
