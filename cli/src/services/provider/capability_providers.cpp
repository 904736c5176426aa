#include "services/provider/capability_providers.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <system_error>

#include <fmt/format.h>

#include "fenwold/platform/text/ascii_case.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "fenwold/platform/url/url.hpp"
#include "fenwold_runtime_paths/paths.hpp"
#include "fenwold_sdk/config.hpp"
#include "services/pemb/pemb_status.hpp"

namespace fenwold::runtime::provider {
namespace {

namespace paths = fenwold_runtime_paths;
namespace sdk = fenwold_sdk::config;

struct CapabilityRow {
  std::string_view capability;
  std::string_view provider;
  std::string_view binding_model;
};

constexpr std::array<CapabilityRow, 4> capability_table{{
    {"signer.remote_nip46", "sirl", "session_authorized_remote_signer"},
    {"write_plane.trade_jsonrpc", "fenwoldd", "daemon_backed_jsonrpc"},
    {"workflow.trade", "ulvo", "out_of_process_worker"},
    {"inference.pemb_stdio", "pemb", "stdio_service"},
}};

constexpr std::string_view workflow_default_target = "workflow-default";
constexpr std::string_view helper_detail =
    "cli bindings do not imply an ulvo -> pemb helper path; any worker helper remains explicit "
    "and optional";

std::string_view source_text(CapabilityBindingSource source) {
  return source == CapabilityBindingSource::UserConfig ? "user config [[capability_binding]]"
                                                       : "workspace config [[capability_binding]]";
}

const CapabilityBindingConfig* binding_for(const RuntimeConfig& config,
                                           std::string_view capability) {
  for (const CapabilityBindingConfig& binding : config.capability_bindings) {
    if (binding.capability_id == capability) return &binding;
  }
  return nullptr;
}

CapabilityBindingInspection inspect_row(const RuntimeConfig& config, const CapabilityRow& row) {
  if (const CapabilityBindingConfig* binding = binding_for(config, row.capability)) {
    return {
        .capability_id = std::string(row.capability),
        .provider_runtime_id = binding->provider_runtime_id,
        .binding_model = binding->binding_model,
        .source = std::string(source_text(binding->source)),
        .target_kind = to_text(binding->target_kind),
        .target = binding->target,
        .managed_account_ref = binding->managed_account_ref,
        .signer_session_ref = binding->signer_session_ref,
        .state = CapabilityBindingState::configured,
    };
  }
  CapabilityBindingInspection row_view{
      .capability_id = std::string(row.capability),
      .provider_runtime_id = std::string(row.provider),
      .binding_model = std::string(row.binding_model),
      .source = "no explicit capability binding",
  };
  if (row.capability == "signer.remote_nip46" && config.signer != SignerMode::Sirl) {
    row_view.state = CapabilityBindingState::disabled;
    row_view.source = "independent local signer mode";
  } else if (row.capability == "inference.pemb_stdio" && !config.pemb.enabled) {
    row_view.state = CapabilityBindingState::disabled;
    row_view.source = "pemb disabled by config";
  }
  return row_view;
}

std::string provenance_of_binding(const CapabilityBindingInspection& row) {
  return row.target_kind == "managed_instance" ? "managed_default" : "explicit_binding";
}

// The first failing check of a configured workflow binding, as (state, reason).
std::optional<std::pair<std::string, std::string>> workflow_check_failure(
    const RuntimeConfig& config, const CapabilityBindingInspection& row,
    std::string& canonical_relay) {
  auto incompatible = [](std::string reason) {
    return std::optional(std::pair<std::string, std::string>("incompatible", std::move(reason)));
  };
  auto unavailable = [](std::string reason) {
    return std::optional(std::pair<std::string, std::string>("unavailable", std::move(reason)));
  };
  if (row.provider_runtime_id != "ulvo") {
    return incompatible(fmt::format("workflow.trade binding must use provider `{}`, got `{}`",
                                    "ulvo", row.provider_runtime_id));
  }
  if (row.target_kind != "managed_instance") {
    return incompatible(
        fmt::format("workflow.trade binding must use target_kind `managed_instance`, got `{}`",
                    row.target_kind.value_or("unknown")));
  }
  if (row.target != workflow_default_target) {
    return incompatible(fmt::format("workflow.trade binding must target `{}`, got `{}`",
                                    workflow_default_target, row.target.value_or("")));
  }
  if (config.paths.profile != "repo_local") {
    return unavailable("workflow.trade progression requires FENWOLD_CLI_PATHS_PROFILE=repo_local");
  }
  if (!config.paths.repo_local_root) {
    return unavailable("workflow.trade progression requires a repo-local cli root");
  }
  auto relay = canonical_local_relay_url();
  if (!relay) return unavailable(relay.error());
  const bool relay_matches = std::ranges::any_of(config.relay.urls, [&](const std::string& url) {
    return loopback_endpoint_matches(url, *relay);
  });
  if (!relay_matches) {
    return unavailable(
        fmt::format("workflow.trade progression requires canonical localhost relay `{}`", *relay));
  }
  auto daemon = canonical_local_fenwoldd_url();
  if (!daemon) return unavailable(daemon.error());
  if (!loopback_endpoint_matches(config.rpc.url, *daemon)) {
    return unavailable(fmt::format(
        "workflow.trade progression requires canonical localhost fenwoldd `{}`", *daemon));
  }
  auto identity = workflow_identity_path(config.paths.repo_local_root->string());
  if (!identity) return unavailable(identity.error());
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(*identity, ignored)) {
    return unavailable(fmt::format("workflow.trade progression requires repo-local ulvo identity at {}",
                                   platform::text::to_lossy_utf8(identity->native())));
  }
  canonical_relay = *relay;
  return std::nullopt;
}

}  // namespace

std::string_view to_text(CapabilityBindingState state) {
  switch (state) {
    case CapabilityBindingState::configured:
      return "configured";
    case CapabilityBindingState::not_configured:
      return "not_configured";
    case CapabilityBindingState::disabled:
      break;
  }
  return "disabled";
}

std::vector<CapabilityBindingInspection> inspect_capability_bindings(const RuntimeConfig& config) {
  std::vector<CapabilityBindingInspection> rows;
  for (const CapabilityRow& row : capability_table) rows.push_back(inspect_row(config, row));
  return rows;
}

CapabilityBindingInspection inspect_binding(const RuntimeConfig& config,
                                            std::string_view capability_id) {
  for (CapabilityBindingInspection& row : inspect_capability_bindings(config)) {
    if (row.capability_id == capability_id) return std::move(row);
  }
  assert(false && "provider capability binding inspection must exist");
  return {};
}

PembProviderView resolve_pemb_provider(const RuntimeConfig& config) {
  const CapabilityBindingInspection row = inspect_binding(config, "inference.pemb_stdio");
  pemb::PembStatusView status = pemb::resolve_runtime_status(config);
  const bool configured = row.state == CapabilityBindingState::configured;
  PembProviderView view{
      .provider_runtime_id = row.provider_runtime_id,
      .binding_model = row.binding_model,
      .state = status.state,
      .provenance = configured               ? provenance_of_binding(row)
                    : status.state == "disabled" ? "disabled"
                                                 : "direct_config",
      .source = configured ? row.source : status.source,
      .executable = status.executable,
      .reason = status.reason,
      .protocol_version = status.protocol_version,
      .deterministic_available = status.deterministic_available,
  };
  if (configured) {
    view.target_kind = row.target_kind;
    view.target = row.target;
    if (row.target_kind == "explicit_endpoint" && row.target) view.executable = *row.target;
  } else if (config.pemb.enabled) {
    view.target_kind = "direct_config";
    view.target = platform::text::to_lossy_utf8(config.pemb.executable.native());
  }
  return view;
}

WorkflowProviderView resolve_workflow_provider(const RuntimeConfig& config) {
  const CapabilityBindingInspection row = inspect_binding(config, "workflow.trade");
  WorkflowProviderView view{
      .provider_runtime_id = row.provider_runtime_id,
      .binding_model = row.binding_model,
      .state = {},
      .provenance = {},
      .source = row.source,
      .target_kind = row.target_kind,
      .target = row.target,
      .pemb_helper_state = "not_implied",
      .pemb_helper_detail = std::string(helper_detail),
  };
  switch (row.state) {
    case CapabilityBindingState::not_configured:
      view.state = "not_configured";
      view.provenance = "unavailable";
      return view;
    case CapabilityBindingState::disabled:
      view.state = "disabled";
      view.provenance = "disabled";
      return view;
    case CapabilityBindingState::configured:
      break;
  }
  view.provenance = provenance_of_binding(row);
  std::string canonical_relay;
  if (auto failure = workflow_check_failure(config, row, canonical_relay)) {
    view.state = std::move(failure->first);
    view.reason = std::move(failure->second);
    return view;
  }
  view.state = "ready";
  view.reason = fmt::format(
      "canonical repo-local localhost workflow progression is executable via `{}` and `{}`", "ulvo",
      canonical_relay);
  return view;
}

std::string WorkflowProviderView::detail() const {
  if (state == "ready") {
    return reason.value_or("canonical repo-local localhost workflow progression is executable");
  }
  if (state == "disabled") return "workflow provider is disabled by config";
  if (state == "unavailable" || state == "unsupported" || state == "incompatible") {
    return reason.value_or(
        "configured workflow binding is not currently executable on canonical localhost");
  }
  if (state == "not_configured") {
    return "optional workflow provider is not configured; canonical localhost workflow "
           "progression remains inactive";
  }
  return source;
}

std::string normalize_loopback_host(std::string_view host) {
  constexpr std::string_view localhost = "localhost";
  const bool is_localhost = platform::text::equals_ignoring_ascii_case(host, localhost);
  return is_localhost ? std::string("127.0.0.1") : std::string(host);
}

bool loopback_endpoint_matches(std::string_view a, std::string_view b) {
  auto first = platform::url::Url::parse(a);
  auto second = platform::url::Url::parse(b);
  if (!first || !second) return false;
  if (first->port_or_known_default() != second->port_or_known_default()) return false;
  if (!first->has_host() || !second->has_host()) return false;
  return normalize_loopback_host(first->host()) == normalize_loopback_host(second->host());
}

std::expected<std::string, std::string> canonical_local_relay_url() {
  const sdk::FenwoldSdkConfig local{.environment = sdk::SdkEnvironment::local,
                                    .transport = sdk::SdkTransportMode::RelayDirect,
                                    .signer_mode = sdk::SdkSignerMode::draft_only};
  auto urls = local.resolved_relay_urls();
  if (!urls) {
    return std::unexpected(
        fmt::format("resolve canonical localhost relay url: {}", urls.error().message()));
  }
  if (urls->empty()) {
    return std::unexpected(std::string("canonical localhost relay config did not define any relay urls"));
  }
  return std::move(urls->front());
}

std::expected<std::string, std::string> canonical_local_fenwoldd_url() {
  const sdk::FenwoldSdkConfig local{.environment = sdk::SdkEnvironment::local,
                                    .transport = sdk::SdkTransportMode::RelayDirect,
                                    .signer_mode = sdk::SdkSignerMode::draft_only};
  auto endpoint = local.resolved_fenwoldd_endpoint();
  if (!endpoint) {
    return std::unexpected(
        fmt::format("resolve canonical localhost fenwoldd endpoint: {}", endpoint.error().message()));
  }
  return std::move(*endpoint);
}

std::expected<std::filesystem::path, std::string> workflow_identity_path(
    std::string_view repo_local_root) {
  auto roots = paths::FenwoldPathResolver::current().resolve(
      paths::FenwoldPathProfile::RepoLocal,
      paths::FenwoldPathOverrides{.repo_local_root = std::filesystem::path(repo_local_root)});
  if (!roots) {
    return std::unexpected(fmt::format("resolve repo-local workflow verifier roots from {}: {}",
                                       repo_local_root, roots.error().message()));
  }
  auto space = paths::FenwoldRuntimeNamespace::make(paths::FenwoldRuntimeNamespaceKind::Workers, "ulvo");
  if (!space) {
    return std::unexpected(
        fmt::format("resolve worker namespace `{}`: {}", "ulvo", space.error().message()));
  }
  return roots->namespaced(*space).secrets / "identity.secret.json";
}

}  // namespace fenwold::runtime::provider
