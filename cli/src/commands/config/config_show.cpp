/*
 * Turns the effective configuration, the logging state and the account secret backend's status
 * into one `ConfigShowView`, the record that `config show` reports. `show` first collects the
 * answers that come from services, then fills the view in a single initializer, and appends the
 * capability bindings last. The small helpers translate paths and enum values to text, and the
 * `*_view` and `*_row` helpers build the larger sections. The provider resolutions are shared: the
 * same object feeds both the detailed sections and the summary rows, so the two cannot disagree
 * within one report.
 */
#include "commands/config/config_show.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/account/accounts.hpp"
#include "fenwold/platform/fs/status.hpp"
#include "fenwold/platform/http/display_url.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "services/provider/capability_providers.hpp"
#include "services/provider/write_plane.hpp"

namespace fenwold::commands::config {

namespace {

using fenwold::config::RuntimeConfig;

// Works from the path's native string, whose character type depends on the platform. The
// conversion is lossy, so the result is meant for display and must not be turned back into a path
// to open.
std::string path_text(const std::filesystem::path& path) {
  return platform::text::to_lossy_utf8(path.native());
}

// Keeps absence apart from an empty path: no path gives `nullopt`, while a present path gives
// present text, even if that text is empty. The dereferenced value is a plain path, so the inner
// call picks the overload above and does not recurse.
std::optional<std::string> path_text(const std::optional<std::filesystem::path>& path) {
  if (!path) return std::nullopt;
  return path_text(*path);
}

// The switch has no `default`, so a compiler that checks enum switches can point out a newly added
// format. `Human` leaves the switch and shares the final return, which also covers a value outside
// the enumerators.
std::string format_word(cli::OutputFormat format) {
  switch (format) {
    case cli::OutputFormat::Json:
      return "json";
    case cli::OutputFormat::Ndjson:
      return "ndjson";
    case cli::OutputFormat::Human:
      break;
  }
  return "human";
}

// Built like `format_word`: `Normal` breaks out to the last return, so an unlisted value reads as
// "normal" too. A new verbosity level needs its own case here, or it would be reported as
// "normal".
std::string verbosity_word(fenwold::output::Verbosity verbosity) {
  switch (verbosity) {
    case fenwold::output::Verbosity::Quiet:
      return "quiet";
    case fenwold::output::Verbosity::Verbose:
      return "verbose";
    case fenwold::output::Verbosity::Trace:
      return "trace";
    case fenwold::output::Verbosity::Normal:
      break;
  }
  return "normal";
}

// Designated initializers must follow the order in which `PathsRuntimeView` declares its members,
// so moving a member there means moving its line here. `repo_local_root` goes through the optional
// overload of `path_text` and stays absent when unset; the plain paths always yield text.
PathsRuntimeView paths_view(const fenwold::config::PathsConfig& paths) {
  return {.profile = paths.profile,
          .profile_source = paths.profile_source,
          .allowed_profiles = paths.allowed_profiles,
          .root_source = paths.root_source,
          .repo_local_root = path_text(paths.repo_local_root),
          .repo_local_root_source = paths.repo_local_root_source,
          .subordinate_path_override_source = paths.subordinate_path_override_source,
          .app_namespace = paths.app_namespace,
          .shared_accounts_namespace = paths.shared_accounts_namespace,
          .shared_identities_namespace = paths.shared_identities_namespace,
          .app_config_path = path_text(paths.app_config_path),
          .workspace_config_path = path_text(paths.workspace_config_path),
          .app_data_root = path_text(paths.app_data_root),
          .app_logs_root = path_text(paths.app_logs_root),
          .shared_accounts_data_root = path_text(paths.shared_accounts_data_root),
          .shared_accounts_secrets_root = path_text(paths.shared_accounts_secrets_root),
          .default_identity_path = path_text(paths.default_identity_path)};
}

// Copies the plain settings first, then adds one row for each detected legacy path, and decides on
// the advice last because that depends on whether the rows came out empty.
MigrationRuntimeView migration_view(const fenwold::config::MigrationConfig& migration) {
  MigrationRuntimeView view{.posture = migration.posture,
                            .state = migration.state,
                            .silent_startup_relocation = migration.silent_startup_relocation,
                            .compatibility_window = migration.compatibility_window};
  // Rows keep the order in which the configuration lists the detected paths.
  for (const auto& legacy : migration.detected_legacy_paths) {
    // The configuration marks a missing destination with an empty path, while the view uses an
    // absent optional, which the JSON record then leaves out. The explicit
    // `std::optional<std::string>` gives both branches of the conditional a common type; without
    // it `nullopt` and a string would not combine.
    view.detected_legacy_paths.push_back(
        {.id = legacy.id,
         .description = legacy.description,
         .path = path_text(legacy.path),
         .destination = legacy.destination.empty()
                            ? std::nullopt
                            : std::optional<std::string>(path_text(legacy.destination)),
         .import_hint = legacy.import_hint});
  }
  // The advice does not grow with the findings: one legacy path or five give the same two
  // sentences. With no legacy path `actions` stays an empty list.
  if (!view.detected_legacy_paths.empty()) {
    view.actions = {"inspect detected_legacy_paths before writing new local state",
                    "perform an explicit export/import or manual copy; startup did not move "
                    "legacy data"};
  }
  return view;
}

// Joins two sources: the contract fields, allowed backends and vault policy come from the
// configuration, the rest of the backend section from `status`. `status` is taken by value so that
// its strings can be moved out, and the caller should hand it over with `std::move`.
// `uses_protected_store` is a constant here and does not depend on either source.
AccountRuntimeView account_view(const fenwold::config::RuntimeConfig& config,
                                services::account::AccountSecretBackendStatus status) {
  // A reference into `config`, used only while the view is built; the contract values are copied
  // because `config` is const.
  const auto& contract = config.account_secrets;
  return {.selector = config.account.selector,
          .store_path = path_text(config.account.store_path),
          .secrets_dir = path_text(config.account.secrets_dir),
          .identity_path = path_text(config.identity_path),
          .secret_backend = {.contract_default_backend = contract.contract_default_backend,
                             .contract_default_fallback = contract.contract_default_fallback,
                             .allowed_backends = contract.allowed_backends,
                             .host_vault_policy = contract.host_vault_policy,
                             .uses_protected_store = true,
                             .configured_primary = std::move(status.configured_primary),
                             .configured_fallback = std::move(status.configured_fallback),
                             .state = status.state,
                             .active_backend = std::move(status.active_backend),
                             .used_fallback = status.used_fallback,
                             .reason = std::move(status.reason)}};
}

// The three resolutions that `config show` reports, taken once: a section
// and its row tell one answer, and the search service is asked once.
struct ProviderResolutions {
  // Differs in shape from the other two: its state is read through a `state()` call and its target
  // through `target_text`.
  services::provider::WritePlaneResolution write_plane;
  // Also carries the state and detail of the pemb helper, which appear in the workflow section but
  // not in the summary row.
  services::provider::WorkflowProviderView workflow;
  // The provider as resolved, as opposed to the configured `config.pemb` values that `show`
  // reports in a section of their own.
  services::provider::PembProviderView pemb;
};

// The initializer is positional, so the calls must stay in the member order of
// `ProviderResolutions`. A braced list is evaluated from left to right, which makes the order of
// the three resolutions fixed.
ProviderResolutions resolve_providers(const fenwold::config::RuntimeConfig& config) {
  return {services::provider::resolve_write_plane_resolution(config),
          services::provider::resolve_workflow_provider(config),
          services::provider::resolve_pemb_provider(config)};
}

// Produces exactly three rows in a fixed order, whatever state each provider is in, so an
// unavailable provider is still listed with its state. Each row's `state` has a different enum
// type, which selects the matching alternative of `ResolvedProviderState`. The values are copied,
// since `show` reads the same resolutions for its sections.
std::vector<ResolvedProviderRuntimeView> resolved_rows(const ProviderResolutions& resolved) {
  return {{.capability_id = "write_plane.trade_jsonrpc",
           .provider_runtime_id = resolved.write_plane.provider_runtime_id,
           .binding_model = resolved.write_plane.binding_model,
           .state = resolved.write_plane.state(),
           .provenance = resolved.write_plane.provenance,
           .source = resolved.write_plane.source,
           .target_kind = resolved.write_plane.target_kind,
           .target = resolved.write_plane.target_text},
          {.capability_id = "workflow.trade",
           .provider_runtime_id = resolved.workflow.provider_runtime_id,
           .binding_model = resolved.workflow.binding_model,
           .state = resolved.workflow.state,
           .provenance = resolved.workflow.provenance,
           .source = resolved.workflow.source,
           .target_kind = resolved.workflow.target_kind,
           .target = resolved.workflow.target},
          {.capability_id = "inference.pemb_stdio",
           .provider_runtime_id = resolved.pemb.provider_runtime_id,
           .binding_model = resolved.pemb.binding_model,
           .state = resolved.pemb.state,
           .provenance = resolved.pemb.provenance,
           .source = resolved.pemb.source,
           .target_kind = resolved.pemb.target_kind,
           .target = resolved.pemb.target}};
}

// Takes the inspection by value so that its strings can be moved into the row. `target` is the
// exception: it passes through `display_url`, and `transform` leaves an absent target absent
// without calling it.
CapabilityBindingRuntimeView binding_row(
    services::provider::CapabilityBindingInspection row) {
  return {.capability_id = std::move(row.capability_id),
          .provider_runtime_id = std::move(row.provider_runtime_id),
          .binding_model = std::move(row.binding_model),
          .state = row.state,
          .source = std::move(row.source),
          .target_kind = std::move(row.target_kind),
          // An endpoint's user and password are never shown.
          .target = row.target.transform(platform::http::display_url),
          .managed_account_ref = std::move(row.managed_account_ref),
          .signer_session_ref = std::move(row.signer_session_ref)};
}

}  // namespace

// The order inside matters in two places: the backend status and the resolutions must exist before
// the view is initialized, and the bindings are added to the finished view.
ConfigShowView show(const fenwold::config::RuntimeConfig& config,
                    const fenwold::config::LoggingState& logging,
                    const fenwold::config::Environment& environment) {
  // Not const, because it is moved into `account_view` below. Nothing may read it after that
  // point.
  auto secret_status = services::account::secret_backend_status(config, environment);
  // Resolved once and kept const, as it is read twice: the state shown under `workflow`, for
  // example, is the same value as in the "workflow.trade" row. Calling the resolvers again for the
  // rows could give a different answer if something changed in between.
  const ProviderResolutions resolved = resolve_providers(config);

  // The initializers follow the member order of `ConfigShowView` and skip `capability_bindings`,
  // which starts empty. File presence is checked at this moment, not taken from when the
  // configuration was loaded. The logging section mixes settings from `config` with the live
  // `logging` state. Any signer mode other than `Sirl` reads as "local". Relay and rpc addresses
  // go through the display helpers, and the rpc bearer token is reduced to `has_value()`; a new
  // field that touches an address or token should do the same.
  ConfigShowView view{
      .source = "local runtime state",
      .output = {.format = format_word(config.output.format),
                 .verbosity = verbosity_word(config.output.verbosity),
                 .color = config.output.color,
                 .dry_run = config.output.dry_run},
      .interaction = {.input_enabled = config.interaction.input_enabled,
                      .assume_yes = config.interaction.assume_yes,
                      .stdin_tty = config.interaction.stdin_tty,
                      .stdout_tty = config.interaction.stdout_tty,
                      .prompts_allowed = config.interaction.prompts_allowed,
                      .confirmations_allowed = config.interaction.confirmations_allowed},
      .config_files = {.user_present = platform::fs::is_present(config.paths.app_config_path),
                       .workspace_present =
                           platform::fs::is_present(config.paths.workspace_config_path)},
      .paths = paths_view(config.paths),
      .migration = migration_view(config.migration),
      .logging = {.initialized = logging.initialized,
                  .filter = config.logging.filter,
                  .stdout_enabled = config.logging.stdout_enabled,
                  .directory = path_text(config.logging.directory),
                  .current_file = path_text(logging.current_log_file)},
      .account = account_view(config, std::move(secret_status)),
      .signer = {.mode = config.signer == fenwold::config::SignerMode::Sirl ? "sirl" : "local"},
      .relay = {.count = config.relay.urls.size(),
                .urls = platform::http::display_urls(config.relay.urls),
                .publish_policy =
                    std::string(fenwold::config::to_text(config.relay.publish_policy)),
                .source = std::string(fenwold::config::source_label(config.relay.source))},
      .local = {.root = path_text(config.local.root),
                .replica_db_path = path_text(config.local.replica_db_path),
                .backups_dir = path_text(config.local.backups_dir),
                .exports_dir = path_text(config.local.exports_dir)},
      .sirl = {.executable = path_text(config.sirl_executable)},
      .write_plane = {.provider_runtime_id = resolved.write_plane.provider_runtime_id,
                      .binding_model = resolved.write_plane.binding_model,
                      .state = resolved.write_plane.state(),
                      .provenance = resolved.write_plane.provenance,
                      .source = resolved.write_plane.source,
                      .target_kind = resolved.write_plane.target_kind,
                      .target = resolved.write_plane.target_text,
                      .detail = resolved.write_plane.detail,
                      .bridge_auth_configured = resolved.write_plane.bridge_auth_configured()},
      .workflow = {.provider_runtime_id = resolved.workflow.provider_runtime_id,
                   .binding_model = resolved.workflow.binding_model,
                   .state = resolved.workflow.state,
                   .provenance = resolved.workflow.provenance,
                   .source = resolved.workflow.source,
                   .target_kind = resolved.workflow.target_kind,
                   .target = resolved.workflow.target,
                   .pemb_helper_state = resolved.workflow.pemb_helper_state,
                   .pemb_helper_detail = resolved.workflow.pemb_helper_detail},
      .pemb_provider = {.provider_runtime_id = resolved.pemb.provider_runtime_id,
                        .binding_model = resolved.pemb.binding_model,
                        .state = resolved.pemb.state,
                        .provenance = resolved.pemb.provenance,
                        .source = resolved.pemb.source,
                        .target_kind = resolved.pemb.target_kind,
                        .target = resolved.pemb.target,
                        .executable = resolved.pemb.executable,
                        .reason = resolved.pemb.reason,
                        .protocol_version = resolved.pemb.protocol_version,
                        .deterministic_available = resolved.pemb.deterministic_available},
      .pemb = {.enabled = config.pemb.enabled, .executable = path_text(config.pemb.executable)},
      .rpc = {.url = platform::http::display_url(config.rpc.url),
              .bridge_auth_configured = config.rpc.bearer_token.has_value()},
      .resolved_providers = resolved_rows(resolved)};
  // The mutable reference lets each inspection be moved from rather than copied. Rows are appended
  // in the order the inspection lists them, and with no bindings the list stays empty.
  for (services::provider::CapabilityBindingInspection& row :
       services::provider::inspect_capability_bindings(config)) {
    // After the move `row` is spent; `binding_row` owns the contents from here on.
    view.capability_bindings.push_back(binding_row(std::move(row)));
  }
  return view;
}

}  // namespace fenwold::commands::config
