/*
 * Installs the fenwoldd daemon from the local artifact cache in two stages. `plan_install` finds
 * the archive, draws a token and builds the settings and the record, so that refusals come before
 * any file is changed. `install_managed_daemon` then unpacks the archive and writes the files in a
 * fixed order, with the registry after them and the unfinished-set marker cleared last. The
 * `InstallPlan` carries everything between the two; its token and its settings hold the same
 * secret, so they must come from one plan.
 */
#include "commands/runtime/managed_install.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "error/library_errors.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/secret/hex.hpp"
#include "fenwold/platform/secret/secret_bytes.hpp"
#include "fenwold/platform/secret/secure_random.hpp"
#include "fenwold_runtime_distribution/resolver.hpp"
#include "fenwold_runtime_manager/archive_install.hpp"
#include "fenwold_runtime_manager/instance_files.hpp"
#include "commands/runtime/artifact_cache.hpp"
#include "services/managed/daemon_files_check.hpp"
#include "services/managed/managed_settings.hpp"

namespace fenwold::commands::runtime {

namespace {

using fenwold_runtime_manager::model::ManagedRuntimeInstanceRecord;
using fenwold_runtime_manager::paths::ManagedRuntimeInstancePaths;
using error::RuntimeError;
namespace resolve = fenwold_runtime_distribution::resolve;

constexpr std::string_view daemon_name = "fenwoldd";
constexpr std::string_view rpc_addr = "127.0.0.1:7070";
constexpr std::string_view identity_file_name = "identity.secret.json";
constexpr std::string_view settings_file_name = "config.toml";
constexpr std::string_view bridge_state_file = "bridge/bridge-jobs.json";
constexpr std::string_view fallback_mode = "interactive_user_managed";
constexpr std::size_t token_bytes = 24;

error::RuntimeError distribution_error(const resolve::FenwoldRuntimeDistributionError& error) {
  return error::RuntimeError::wrap(error::RuntimeError::Kind::RuntimeDistribution,
                                    error.message());
}

// The one archive of the daemon for the resolved target in the cache.
std::expected<ResolvedManagedArtifact, error::RuntimeError> cached_artifact(
    const std::filesystem::path& cache, const std::string& target, const std::string& extension) {
  std::vector<ResolvedManagedArtifact> found;
  std::error_code missing;
  // The error-code form of `exists` does not throw: a cache folder that is absent or cannot be
  // examined leaves `found` empty and ends in the "no cached" error below.
  if (std::filesystem::exists(cache, missing)) {
    if (auto collected = collect_cached_artifacts(cache, daemon_name, target, extension, found);
        !collected) {
      return std::unexpected(collected.error());
    }
  }
  if (found.empty()) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("no cached {} artifact found under {} for target {}{}", daemon_name,
                    cache.string(), target, extension)));
  }
  // Several matches are refused instead of ranked, so which archive gets installed does not depend
  // on the order in which they were collected.
  if (found.size() > 1) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("multiple cached {} artifacts found under {}; keep exactly one matching "
                    "target {}{}",
                    daemon_name, cache.string(), target, extension)));
  }
  return found.front();
}

// The token's random bytes and its hex text stay in wiped memory until the
// token file and the settings are written.
std::expected<platform::secret::SecretString, error::RuntimeError> generate_bearer_token() {
  platform::secret::SecretBytes bytes(token_bytes);
  if (auto filled = platform::secret::fill_secure_random(bytes.span()); !filled) {
    return std::unexpected(error::RuntimeError::message(
        fmt::format("generate bridge token: {}", filled.error().message())));
  }
  // Each byte takes two hex digits, so 24 random bytes need room for 48 characters.
  platform::secret::SecretBytes text(2 * token_bytes);
  platform::secret::write_hex(bytes.span(), text.span());
  return platform::secret::SecretString::from_bytes(std::move(text));
}

// Starts from an empty settings object and reads no existing file, so the values come from the
// constants above and the arguments alone. The bridge starts enabled with its token present, the
// combination that config set insists on later.
services::managed::ManagedFenwolddSettingsFile installed_settings(
    const ManagedRuntimeInstancePaths& paths, std::string_view token) {
  services::managed::ManagedFenwolddSettingsFile settings;
  settings.metadata.name = std::string(daemon_name);
  settings.config.logs_dir = paths.logs_dir.string();
  settings.config.rpc.addr = std::string(rpc_addr);
  // The state path equals the default that `complete` in managed_config_set.cpp fills in when none
  // is set. The two literals have to change together, or the default would differ between install
  // and config set.
  settings.config.bridge = {.enabled = true,
                            .bearer_token = std::string(token),
                            .delivery_policy = "any",
                            .publish_max_attempts = 2,
                            .state_path = (paths.state_dir / bridge_state_file).string()};
  return settings;
}

}  // namespace

std::expected<InstallPlan, error::RuntimeError> plan_install(
    const ManagedRuntimeContext& context, const ManagedRuntimeTarget& target) {
  const ManagedRuntimeInstancePaths& paths = *target.instance_paths;
  auto resolver = resolve::FenwoldRuntimeDistributionResolver::parse_str(
      fenwold_runtime_distribution::DISTRIBUTION_CONTRACT_TOML);
  if (!resolver) {
    return std::unexpected(distribution_error(resolver.error()));
  }
  // Only the target and the archive extension of the answer are used, to select the cached file;
  // the version recorded below is the one the archive itself carries.
  auto artifact = resolver->resolve_artifact(
      {.runtime_id = daemon_name, .os = "macos", .arch = "arm64", .version = "0.0.0",
       .channel = "stable"});
  if (!artifact) {
    return std::unexpected(distribution_error(artifact.error()));
  }
  const std::filesystem::path cache = context.shared_paths.artifact_cache_dir / daemon_name;
  auto archive = cached_artifact(cache, artifact->target, artifact->archive_extension);
  FENWOLD_TRY(archive);
  // The same constant goes into the settings and, as a URL, into the record, so the health
  // endpoint agrees with the address the daemon is given.
  auto health_endpoint = services::managed::rpc_addr_to_http_url(rpc_addr);
  FENWOLD_TRY(health_endpoint);
  auto token = generate_bearer_token();
  FENWOLD_TRY(token);
  const std::filesystem::path settings_path = paths.state_dir / settings_file_name;
  // Members are initialised in the order written, so the settings copy the token's text through
  // `view()` before the token is moved into the plan. Putting `token` ahead of `settings` in
  // `InstallPlan` would make that read a moved-from token.
  InstallPlan plan{.archive = std::move(*archive),
                   .settings = installed_settings(paths, token->view()),
                   .token = std::move(*token),
                   .record = {}};
  ManagedRuntimeInstanceRecord& record = plan.record;
  record.runtime_id = target.runtime_id;
  record.instance_id = target.instance_id;
  record.management_mode =
      target.bootstrap ? target.bootstrap->management_mode : std::string(fallback_mode);
  record.install_state = fenwold_runtime_manager::model::ManagedRuntimeInstallState::Configured;
  // Provisional: it lets the record be checked below, and is replaced by the path that unpacking
  // returns.
  record.binary_path = paths.install_dir / plan.archive.binary_name;
  record.config_path = settings_path;
  record.logs_path = paths.logs_dir;
  record.run_path = paths.run_dir;
  record.installed_version = plan.archive.version;
  record.health_endpoint = std::move(*health_endpoint);
  record.secret_material_ref = services::managed::bridge_token_path(paths).string();
  record.notes =
      fmt::format("installed from artifact cache {}", plan.archive.archive_path.string());
  // What the settings and the record cannot hold (a path that is not
  // UTF-8) is refused here, so that such an install leaves nothing behind.
  FENWOLD_TRY(services::managed::managed_settings_document(settings_path, plan.settings));
  // The text is built only to learn whether it can be, and is then dropped, as is the settings
  // document above.
  if (auto text = fenwold_runtime_manager::lifecycle::instance_metadata_text(record); !text) {
    return std::unexpected(error::manager_error(text.error()));
  }
  return plan;
}

std::expected<ManagedRuntimeActionReport, error::RuntimeError> install_managed_daemon(
    ManagedRuntimeContext& context, const ManagedRuntimeTarget& target, InstallPlan plan) {
  const ManagedRuntimeInstancePaths& paths = *target.instance_paths;
  ManagedRuntimeInstanceRecord& record = plan.record;
  // Unpacking comes first, so an archive that cannot be unpacked ends the install before the
  // token, settings or registry change.
  auto binary = fenwold_runtime_manager::lifecycle::extract_binary_archive(
      plan.archive.archive_path, plan.archive.archive_format, paths, plan.archive.binary_name);
  if (!binary) {
    return std::unexpected(error::manager_error(binary.error()));
  }
  record.binary_path = *binary;
  // The token file and the settings precede `record_instance`, so a failure in either does not
  // register an instance whose files were not written.
  if (auto written = fenwold_runtime_manager::lifecycle::write_secret_file(
          services::managed::bridge_token_path(paths), plan.token.bytes());
      !written) {
    return std::unexpected(error::manager_error(written.error()));
  }
  FENWOLD_TRY(services::managed::save_managed_fenwoldd_settings(record.config_path, plan.settings));
  FENWOLD_TRY(record_instance(context, paths, record));
  // Everything a config set cut short left behind is written anew.
  FENWOLD_TRY(services::managed::mark_set_finished(record.config_path));

  // Dereferencing the health endpoint relies on `plan_install` having set it. State and code are
  // overwritten below because the base report says "not installed".
  ManagedRuntimeActionReport report = runtime_action_unconfigured(
      target, ManagedRuntimeAction::Install,
      fmt::format("installed managed {} instance `{}` from artifact {} to {}; config = {}; "
                  "identity bootstrap path = {}; health endpoint = {}",
                  daemon_name, target.instance_id, plan.archive.archive_path.string(),
                  binary->string(), record.config_path.string(),
                  (paths.secrets_dir / identity_file_name).string(), *record.health_endpoint));
  report.state = ManagedRuntimeActionState::configured;
  report.code = fenwold_runtime_manager::managed::ReportCode::reported;
  return report;
}

}  // namespace fenwold::commands::runtime
