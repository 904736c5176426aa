#include "commands/runtime/managed_config_set.hpp"

#include <fmt/format.h>

#include "error/library_errors.hpp"
#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_runtime_manager/instance_files.hpp"
#include "fenwold_runtime_manager/registry.hpp"
#include "services/daemon/bridge_token_agreement.hpp"
#include "services/daemon/managed_settings.hpp"

namespace fenwold::commands::runtime {

namespace {

using fenwold_runtime_manager::error::FenwoldRuntimeManagerError;
using fenwold_runtime_manager::model::ManagedRuntimeInstanceRecord;
using fenwold_runtime_manager::model::ManagedRuntimeInstanceRegistry;
using error::RuntimeError;
namespace lifecycle = fenwold_runtime_manager::lifecycle;
namespace managed = fenwold_runtime_manager::managed;

constexpr std::string_view daemon_name = "fenwoldd";
constexpr std::string_view token_key = "config.bridge.bearer_token";
constexpr std::string_view token_mask = "********";

std::expected<void, error::RuntimeError> write_token(const std::filesystem::path& path,
                                                      const std::string& token) {
  if (auto written = lifecycle::write_secret_file(
          path, {reinterpret_cast<const std::uint8_t*>(token.data()), token.size()});
      !written) {
    return std::unexpected(error::manager_error(written.error()));
  }
  return {};
}

// Applies `key` to the settings and the record; the token file follows a
// change of the bridge at once.
std::expected<void, error::RuntimeError> apply_key(
    const RuntimeConfigMutationRequest& request,
    services::daemon::ManagedFenwolddSettingsFile& settings, ManagedRuntimeInstanceRecord& record,
    const std::filesystem::path& token_path) {
  const std::string& key = request.key;
  auto& bridge = settings.config.bridge;
  if (key == "config.bridge.enabled") {
    const std::string_view flag = platform::text::trim_white_space(request.value);
    if (flag != "true" && flag != "false") {
      return std::unexpected(error::RuntimeError::message(
          fmt::format("managed config key `{}` must be `true` or `false`, got `{}`", key, flag)));
    }
    bridge.enabled = flag == "true";
    if (!bridge.enabled) {
      bridge.bearer_token.reset();
      record.secret_material_ref.reset();
      if (auto removed = platform::fs::remove_file(token_path);
          !removed && !removed.error().is_not_found()) {
        return std::unexpected(error::RuntimeError::wrap(
            error::RuntimeError::Kind::Io,
            fmt::format("{}: {}", token_path.string(), removed.error().message())));
      }
    }
    return {};
  }
  const bool known = key == "metadata.name" || key == "config.logs_dir" ||
                     key == "config.rpc.addr" || key == token_key ||
                     key == "config.bridge.state_path";
  if (!known) {
    return std::unexpected(error::RuntimeError::message(fmt::format(
        "unsupported managed {} config key `{}`; supported keys: metadata.name, "
        "config.logs_dir, config.rpc.addr, config.bridge.enabled, config.bridge.bearer_token, "
        "config.bridge.state_path",
        daemon_name, key)));
  }
  auto value = services::daemon::non_empty_value(key, request.value);
  FENWOLD_TRY(value);
  if (key == "metadata.name") {
    settings.metadata.name = *value;
  } else if (key == "config.logs_dir") {
    settings.config.logs_dir = *value;
  } else if (key == "config.rpc.addr") {
    auto url = services::daemon::rpc_addr_to_http_url(*value);
    FENWOLD_TRY(url);
    settings.config.rpc.addr = *value;
    record.health_endpoint = std::move(*url);
  } else if (key == token_key) {
    bridge.enabled = true;
    bridge.bearer_token = *value;
    record.secret_material_ref = token_path.string();
    return write_token(token_path, *value);
  } else {
    bridge.state_path = *value;
  }
  return {};
}

}  // namespace

std::expected<ManagedRuntimeActionReport, error::RuntimeError> apply_config_set(
    const fenwold::config::RuntimeConfig& config, const RuntimeConfigMutationRequest& request) {
  auto context = load_management_context(config);
  FENWOLD_TRY(context);
  std::optional<std::string_view> instance;
  if (request.instance) {
    instance = *request.instance;
  }
  auto target = managed::resolve_runtime_target(*context, request.runtime, instance);
  if (!target) {
    return std::unexpected(error::manager_error(target.error()));
  }
  if (target->group != managed::ManagedRuntimeGroup::Active) {
    const std::string_view shown = request.key == token_key ? token_mask : request.value;
    return managed::inspect_runtime_action(
        *target, ManagedRuntimeAction::ConfigSet,
        fmt::format("requested managed config mutation {}={} for runtime `{}` instance `{}`; "
                    "runtime `{}` is not an active managed target in this wave",
                    request.key, shown, target->runtime_id, target->instance_id,
                    target->runtime_id));
  }
  if (target->runtime_id != daemon_name) {
    return managed::inspect_runtime_action(
        *target, ManagedRuntimeAction::ConfigSet,
        fmt::format("runtime `{}` is not admitted as an active managed implementation in this wave",
                    target->runtime_id));
  }
  if (!target->instance_paths) {
    return runtime_action_unconfigured(
        *target, ManagedRuntimeAction::ConfigSet,
        "active managed runtime is missing predicted instance paths");
  }
  if (!target->instance_record) {
    return runtime_action_unconfigured(
        *target, ManagedRuntimeAction::ConfigSet,
        fmt::format("managed runtime `{}` instance `{}` is not installed; run `fenwold runtime "
                    "install {}` first",
                    target->runtime_id, target->instance_id, target->runtime_id));
  }
  const auto& paths = *target->instance_paths;
  ManagedRuntimeInstanceRecord record = *target->instance_record;
  auto text = platform::fs::read_file(record.config_path);
  if (!text) {
    return std::unexpected(error::RuntimeError::wrap(
        error::RuntimeError::Kind::Io,
        fmt::format("{}: {}", record.config_path.string(), text.error().message())));
  }
  auto settings = services::daemon::parse_managed_settings(*text);
  if (!settings) {
    return std::unexpected(
        error::RuntimeError::message(fmt::format("parse managed {} config {}: {}", daemon_name,
                                                  record.config_path.string(), settings.error())));
  }
  const std::filesystem::path token_path = services::daemon::bridge_token_path(paths);
  const std::filesystem::path identity_path = paths.secrets_dir / "identity.secret.json";
  FENWOLD_TRY(apply_key(request, *settings, record, token_path));
  if (!settings->config.logs_dir) {
    settings->config.logs_dir = paths.logs_dir.string();
  }
  auto& bridge = settings->config.bridge;
  if (!bridge.state_path) {
    bridge.state_path = (paths.state_dir / "bridge/bridge-jobs.json").string();
  }
  if (bridge.enabled) {
    if (!bridge.bearer_token) {
      return std::unexpected(error::RuntimeError::message(
          fmt::format("managed {} bridge is enabled but bearer_token is missing", daemon_name)));
    }
    FENWOLD_TRY(write_token(token_path, *bridge.bearer_token));
    record.secret_material_ref = token_path.string();
  } else {
    record.secret_material_ref.reset();
  }
  FENWOLD_TRY(services::daemon::save_managed_fenwoldd_settings(record.config_path, *settings));
  if (auto written = lifecycle::write_instance_metadata(paths, record); !written) {
    return std::unexpected(error::manager_error(written.error()));
  }
  auto registry = fenwold_runtime_manager::registry::update_registry(
      context->shared_paths.instance_registry_path,
      [&](ManagedRuntimeInstanceRegistry& current)
          -> std::expected<void, FenwoldRuntimeManagerError> {
        fenwold_runtime_manager::registry::upsert_instance(current, record);
        return {};
      });
  if (!registry) {
    return std::unexpected(error::manager_error(registry.error()));
  }
  ManagedRuntimeActionReport report = runtime_action_unconfigured(
      *target, ManagedRuntimeAction::ConfigSet,
      fmt::format("updated managed {} instance `{}` config key `{}`; config path = {}, identity "
                  "path = {}",
                  daemon_name, record.instance_id, request.key, record.config_path.string(),
                  identity_path.string()));
  report.state = ManagedRuntimeActionState::configured;
  report.code = managed::ReportCode::reported;
  return report;
}

}  // namespace fenwold::commands::runtime
