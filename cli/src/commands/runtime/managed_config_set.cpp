/*
 * Changes one key of an installed fenwoldd instance and carries the effect to its settings file,
 * token file and instance record. The change is first made on copies in memory: `apply_key` sets
 * the value, then `complete` fills gaps and checks the bridge, and only after both does
 * `write_change` touch those files. An error in the first two steps therefore leaves them as they
 * were. The target's record is checked both before and after the instance's lock is taken, because
 * `lock_target` replaces it.
 */
#include "commands/runtime/managed_config_set.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "error/library_errors.hpp"
#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_runtime_manager/instance_files.hpp"
#include "services/managed/daemon_files_check.hpp"
#include "services/managed/managed_settings.hpp"

namespace fenwold::commands::runtime {

namespace {

using fenwold_runtime_manager::model::ManagedRuntimeInstanceRecord;
using fenwold_runtime_manager::paths::ManagedRuntimeInstancePaths;
using error::RuntimeError;
namespace lifecycle = fenwold_runtime_manager::lifecycle;
namespace managed = fenwold_runtime_manager::managed;

constexpr std::string_view daemon_name = "fenwoldd";
constexpr std::string_view token_key = "config.bridge.bearer_token";
// A fixed eight characters, so the text shown does not tell how long the token is.
constexpr std::string_view token_mask = "********";

std::string not_installed(const ManagedRuntimeTarget& target) {
  return fmt::format(
      "managed runtime `{}` instance `{}` is not installed; run `fenwold runtime install {}` first",
      target.runtime_id, target.instance_id, target.runtime_id);
}

// What applying a key asks of the token file besides following the
// settings: turning the bridge off takes it away.
enum class TokenFile { follows_settings, removed };

// Applies `key` to the settings and the record in memory.
std::expected<TokenFile, error::RuntimeError> apply_key(
    const RuntimeConfigMutationRequest& request,
    services::managed::ManagedFenwolddSettingsFile& settings, ManagedRuntimeInstanceRecord& record) {
  const std::string& key = request.key;
  auto& bridge = settings.config.bridge;
  // Handled ahead of the general path because it takes a strict flag instead of free text: ` true
  // ` is trimmed and accepted, while `True` or `1` is refused.
  if (key == "config.bridge.enabled") {
    const std::string_view flag = platform::text::trim_white_space(request.value);
    if (flag != "true" && flag != "false") {
      return std::unexpected(error::RuntimeError::message(
          fmt::format("managed config key `{}` must be `true` or `false`, got `{}`", key, flag)));
    }
    bridge.enabled = flag == "true";
    if (bridge.enabled) {
      return TokenFile::follows_settings;
    }
    // Turning the bridge off also drops the token from the settings, so setting this key back to
    // `true` straight afterwards is refused by `complete`. Setting a token is the way back, since
    // that enables the bridge too.
    bridge.bearer_token.reset();
    return TokenFile::removed;
  }
  if (std::ranges::find(services::managed::settable_keys, key) ==
      services::managed::settable_keys.end()) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("unsupported managed {} config key `{}`; supported keys: {}", daemon_name, key,
                    fmt::join(services::managed::settable_keys, ", "))));
  }
  auto value = services::managed::non_empty_value(key, request.value);
  FENWOLD_TRY(value);
  if (key == "metadata.name") {
    settings.metadata.name = *value;
  } else if (key == "config.logs_dir") {
    settings.config.logs_dir = *value;
  } else if (key == "config.rpc.addr") {
    // The address is converted before anything is assigned, so one that gives no URL fails with
    // settings and record both unchanged.
    auto url = services::managed::rpc_addr_to_http_url(*value);
    FENWOLD_TRY(url);
    settings.config.rpc.addr = *value;
    record.health_endpoint = std::move(*url);
  } else if (key == token_key) {
    // Giving a token implies wanting the bridge, so one command both enables it and satisfies the
    // token check in `complete`.
    bridge.enabled = true;
    bridge.bearer_token = *value;
  } else {
    // Any settable key without a branch of its own ends up here, so a key added to `settable_keys`
    // needs a branch above or its value would replace the state path.
    bridge.state_path = *value;
  }
  return TokenFile::follows_settings;
}

// The settings file as config set reads it. Failures: the I/O error of a
// file that cannot be read, the message "parse managed fenwoldd config
// {path}: {cause}".
std::expected<services::managed::ManagedFenwolddSettingsFile, error::RuntimeError> read_settings(
    const std::filesystem::path& path) {
  auto text = platform::fs::read_file(path);
  if (!text) {
    return std::unexpected(
        error::RuntimeError::wrap(error::RuntimeError::Kind::Io,
                                   fmt::format("{}: {}", path.string(), text.error().message())));
  }
  auto settings = services::managed::parse_managed_settings(*text);
  if (!settings) {
    return std::unexpected(error::RuntimeError::message(fmt::format(
        "parse managed {} config {}: {}", daemon_name, path.string(), settings.error())));
  }
  return std::move(*settings);
}

// Fills what the settings leave out, refuses an enabled bridge without a
// token, and brings the record level with the settings.
std::expected<void, error::RuntimeError> complete(
    services::managed::ManagedFenwolddSettingsFile& settings, ManagedRuntimeInstanceRecord& record,
    const ManagedRuntimeInstancePaths& paths) {
  if (!settings.config.logs_dir) {
    settings.config.logs_dir = paths.logs_dir.string();
  }
  auto& bridge = settings.config.bridge;
  if (!bridge.state_path) {
    bridge.state_path = (paths.state_dir / "bridge/bridge-jobs.json").string();
  }
  // Checked on the settings as they would be saved, so a file that already had the bridge on
  // without a token is refused even when the key being set is unrelated.
  if (bridge.enabled && !bridge.bearer_token) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("managed {} bridge is enabled but bearer_token is missing", daemon_name)));
  }
  // Worked out on each set, not just for bridge keys, so the reference disappears with the bridge
  // and returns with it.
  record.secret_material_ref =
      bridge.enabled ? std::optional(services::managed::bridge_token_path(paths).string())
                     : std::nullopt;
  // A set cut short may have left the registry behind the settings' address
  // whatever its key was; this one brings it level.
  if (services::managed::set_left_unfinished(record.config_path)) {
    // This runs before `write_change` puts down the current set's marker, so a marker found here
    // comes from an earlier one. For example, a set of `config.rpc.addr` saves the settings but
    // fails at the registry; a later set of `metadata.name` then derives the endpoint from the
    // saved address.
    auto url = services::managed::rpc_addr_to_http_url(settings.config.rpc.addr);
    FENWOLD_TRY(url);
    record.health_endpoint = std::move(*url);
  }
  return {};
}

// Writes the token file the settings ask for: the bridge's token, or none
// when the bridge was turned off.
std::expected<void, error::RuntimeError> write_token_file(
    const services::managed::ManagedFenwolddBridge& bridge, TokenFile token_file,
    const std::filesystem::path& token_path) {
  if (token_file == TokenFile::removed) {
    // A file that is already gone counts as removed, so turning the bridge off a second time, or
    // again after a set cut short, succeeds.
    if (auto removed = platform::fs::remove_file(token_path);
        !removed && !removed.error().is_not_found()) {
      return std::unexpected(error::RuntimeError::wrap(
          error::RuntimeError::Kind::Io,
          fmt::format("{}: {}", token_path.string(), removed.error().message())));
    }
    return {};
  }
  if (!bridge.enabled) {
    return {};
  }
  // `complete` has refused an enabled bridge without a token, so the optional holds a value here.
  // The file is rewritten for unrelated keys too, which brings it back level with the settings.
  const std::string& token = *bridge.bearer_token;
  if (auto written = lifecycle::write_secret_file(
          token_path, {reinterpret_cast<const std::uint8_t*>(token.data()), token.size()});
      !written) {
    return std::unexpected(error::manager_error(written.error()));
  }
  return {};
}

// Writes the change, token file first and registry last, between the
// marker's going down and its removal.
std::expected<void, error::RuntimeError> write_change(
    ManagedRuntimeContext& context, const ManagedRuntimeInstancePaths& paths,
    const services::managed::ManagedFenwolddSettingsFile& settings,
    const ManagedRuntimeInstanceRecord& record, const RuntimeConfigMutationRequest& request,
    TokenFile token_file) {
  // Each step returns at its first error, which leaves the marker for the next set to find. It has
  // to precede the token file, or a stop between the two would leave a changed token with no sign
  // of it.
  FENWOLD_TRY(services::managed::mark_set_unfinished(record.config_path, request.key));
  FENWOLD_TRY(write_token_file(settings.config.bridge, token_file,
                               services::managed::bridge_token_path(paths)));
  FENWOLD_TRY(services::managed::save_managed_fenwoldd_settings(record.config_path, settings));
  FENWOLD_TRY(record_instance(context, paths, record));
  // Failing to remove the marker fails the set, although the files and the registry already hold
  // the change.
  return services::managed::mark_set_finished(record.config_path);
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
    // Of the reports built here, this is the one that echoes the value, hence the mask.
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
  // Has to come before `lock_target`, which dereferences the paths without a check.
  if (!target->instance_paths) {
    return runtime_action_unconfigured(
        *target, ManagedRuntimeAction::ConfigSet,
        "active managed runtime is missing predicted instance paths");
  }
  // Before the lock, so that a set on an instance never installed leaves
  // no lock file; again under it, since an uninstall may have come first.
  if (!target->instance_record) {
    return runtime_action_unconfigured(*target, ManagedRuntimeAction::ConfigSet,
                                       not_installed(*target));
  }
  // Held until every file is written, so concurrent sets of different
  // keys each see the others' changes.
  auto lock = lock_target(*context, *target);
  FENWOLD_TRY(lock);
  if (!target->instance_record) {
    return runtime_action_unconfigured(*target, ManagedRuntimeAction::ConfigSet,
                                       not_installed(*target));
  }
  const auto& paths = *target->instance_paths;
  ManagedRuntimeInstanceRecord record = *target->instance_record;
  // The path comes from the record, not from `paths`, and the same path is used for the marker and
  // for saving, so all three stay with one file.
  auto settings = read_settings(record.config_path);
  FENWOLD_TRY(settings);
  auto token_file = apply_key(request, *settings, record);
  FENWOLD_TRY(token_file);
  FENWOLD_TRY(complete(*settings, record, paths));
  FENWOLD_TRY(write_change(*context, paths, *settings, record, request, *token_file));
  // Borrows the "not installed" report for its identity fields. State and code must both be
  // overwritten below, or a successful set would read as a refusal.
  ManagedRuntimeActionReport report = runtime_action_unconfigured(
      *target, ManagedRuntimeAction::ConfigSet,
      fmt::format("updated managed {} instance `{}` config key `{}`; config path = {}, identity "
                  "path = {}",
                  daemon_name, record.instance_id, request.key, record.config_path.string(),
                  (paths.secrets_dir / "identity.secret.json").string()));
  report.state = ManagedRuntimeActionState::configured;
  report.code = managed::ReportCode::reported;
  return report;
}

}  // namespace fenwold::commands::runtime
