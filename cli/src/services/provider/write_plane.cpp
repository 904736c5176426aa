/*
 * Works out which daemon endpoint takes actor-authored durable writes, and with which bearer
 * token. The first write-plane binding in the config decides: an explicit endpoint is paired with
 * the token from the config, while a managed instance is looked up in the runtime manager's
 * registry and its token read from a secret file. Only without such a binding is the managed
 * instance `local` tried. A failure is a resolution with no target whose detail holds the error
 * text, and resolve_actor_write_plane_target turns that into an error for callers that need a
 * target.
 */
#include "services/provider/write_plane.hpp"

#include <fmt/format.h>

#include "fenwold/platform/http/display_url.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold/platform/url/url.hpp"
#include "fenwold_runtime_manager/contract_parser.hpp"
#include "fenwold_runtime_manager/paths.hpp"
#include "fenwold_runtime_manager/registry.hpp"
#include "fenwold_runtime_manager/secret_file.hpp"
#include "fenwold_runtime_paths/selection.hpp"
#include "services/managed/daemon_files_check.hpp"

namespace fenwold::services::provider {
namespace {

namespace text = platform::text;
namespace manager = fenwold_runtime_manager;
namespace paths = fenwold_runtime_paths;
using manager::model::ManagedRuntimeInstallState;

// For messages only: the conversion can lose bytes, so files are opened by the path itself.
std::string shown(const std::filesystem::path& path) { return text::to_lossy_utf8(path.native()); }

// Returns an owned copy, so it can be given a temporary such as the value_or results below.
std::string trimmed(std::string_view value) { return std::string(text::trim_white_space(value)); }

// The secrets root of the record's management mode under this invocation's
// path profile: the token file must lie inside it, since anyone who can
// edit the registry could otherwise point the token read at any file.
std::expected<std::filesystem::path, std::string> managed_secrets_root(
    const config::RuntimeConfig& config, std::string_view management_mode) {
  // Each step feeds the next: the contract, the selected profile and its overrides go into the
  // shared path lookup, which depends on the management mode. Any failure is passed up as bare
  // text, and the caller adds the instance and the reference.
  auto contract = manager::parse_contract_str(manager::MANAGEMENT_CONTRACT_TOML);
  if (!contract) return std::unexpected(contract.error().message());
  auto selection =
      paths::FenwoldRuntimePathSelection::from_profile_value(config.paths.profile,
                                                             config.paths.repo_local_root);
  if (!selection) return std::unexpected(selection.error().message());
  auto overrides = selection->caller_overrides();
  if (!overrides) return std::unexpected(overrides.error().message());
  auto shared =
      manager::paths::resolve_shared_paths(*contract, paths::FenwoldPathResolver::current(),
                                           selection->profile, *overrides, management_mode);
  if (!shared) return std::unexpected(shared.error().message());
  return shared->secrets_root;
}

// Leaves the target empty, which is the one sign of failure that callers test; the detail then
// carries the error.
WritePlaneResolution unresolved(std::string provenance, std::string source, std::string detail) {
  return {.provenance = std::move(provenance),
          .source = std::move(source),
          .detail = std::move(detail)};
}

WritePlaneResolution resolved(RpcTarget target, std::string provenance,
                              std::string source, std::string detail) {
  return {.target = std::move(target),
          .provenance = std::move(provenance),
          .source = std::move(source),
          .detail = std::move(detail)};
}

// The endpoint is checked before the token, so a bad URL is the error shown when both are wrong.
// The token comes from the config alone; no registry or secret file is read on this path.
WritePlaneResolution explicit_binding(const config::RuntimeConfig& config,
                                      const config::CapabilityBindingConfig& binding,
                                      std::string source) {
  auto endpoint = validate_write_plane_url(binding.target);
  WritePlaneResolution resolution;
  if (!endpoint) {
    resolution = unresolved("explicit_binding", std::move(source), endpoint.error());
    resolution.target_text = platform::http::display_url(binding.target);
  } else if (!config.rpc.bearer_token || text::is_blank(config.rpc.bearer_token->reveal())) {
    resolution = unresolved("explicit_binding", std::move(source),
                            "explicit write-plane capability bindings require "
                            "FENWOLD_RPC_BEARER_TOKEN for actor-authored durable writes");
    resolution.target_text = platform::http::display_url(binding.target);
  } else {
    // Trimmed so that white space around the configured value, such as a trailing newline, does
    // not become part of the token. A token of nothing but white space was refused above.
    RpcTarget target{
        *endpoint, config::BearerToken(trimmed(config.rpc.bearer_token->reveal()))};
    resolution = resolved(std::move(target), "explicit_binding", std::move(source),
                          fmt::format("actor-authored durable writes resolve through explicit "
                                      "write-plane endpoint {}",
                                      platform::http::display_url(*endpoint)));
    resolution.target_text = platform::http::display_url(*endpoint);
  }
  // Set for all three outcomes, so a failed resolution still says what kind of target was meant.
  resolution.target_kind = "explicit_endpoint";
  return resolution;
}

}  // namespace

std::expected<std::string, std::string> validate_write_plane_url(std::string_view value) {
  const std::string endpoint = trimmed(value);
  if (endpoint.empty()) {
    return std::unexpected(std::string("write-plane endpoint must not be empty"));
  }
  auto url = platform::url::Url::parse(endpoint);
  if (!url) {
    return std::unexpected(
        fmt::format("write-plane endpoint `{}` is invalid: {}",
                    platform::http::display_url(endpoint), url.error().message()));
  }
  if ((url->scheme() == "http" || url->scheme() == "https") && url->has_host()) return endpoint;
  return std::unexpected(
      fmt::format("write-plane endpoint must use http or https, got `{}`",
                  platform::http::display_url(endpoint)));
}

// Goes from registry to record to endpoint to token and returns at the first step that fails, so
// the secret file is read only for a configured instance with a valid endpoint.
std::expected<RpcTarget, std::string> resolve_managed_write_plane_instance(
    const config::RuntimeConfig& config, std::string_view instance_id) {
  // The registry is found by going up three levels from the config file: `/r/apps/cli/config.toml`
  // gives `/r/apps/cli`, `/r/apps` and `/r`, hence `/r/shared/runtime-manager/instances.toml`. A
  // short relative path runs out of parents, as `cli/config.toml` does at the second step, and
  // each level has its own error.
  const std::filesystem::path& user_config = config.paths.app_config_path;
  const std::filesystem::path app_dir = user_config.parent_path();
  if (app_dir.empty()) {
    return std::unexpected(
        std::string("resolve cli app config directory for runtime-manager lookup"));
  }
  const std::filesystem::path apps_dir = app_dir.parent_path();
  if (apps_dir.empty()) {
    return std::unexpected(std::string("resolve cli apps config root for runtime-manager lookup"));
  }
  const std::filesystem::path config_root = apps_dir.parent_path();
  if (config_root.empty()) {
    return std::unexpected(std::string("resolve cli config root for runtime-manager lookup"));
  }
  const std::filesystem::path registry_path = config_root / "shared/runtime-manager/instances.toml";
  const std::string registry_shown = shown(registry_path);

  // `record` below points into this registry, so it has to stay alive and unchanged until the
  // function returns.
  auto registry = manager::registry::load_registry(registry_path);
  if (!registry) {
    return std::unexpected(fmt::format("load runtime-manager registry {}: {}", registry_shown,
                                       registry.error().message()));
  }
  const manager::model::ManagedRuntimeInstanceRecord* record = nullptr;
  for (const auto& candidate : registry->instances) {
    // Both ids must match, since another runtime may use the same instance id. The first match
    // wins.
    if (candidate.runtime_id == "fenwoldd" && candidate.instance_id == instance_id) {
      record = &candidate;
      break;
    }
  }
  if (record == nullptr) {
    return std::unexpected(fmt::format(
        "actor-authored durable writes require an explicit write-plane capability binding or "
        "managed fenwoldd instance `{}` in {}",
        instance_id, registry_shown));
  }
  // Any other install state is refused here, before the endpoint and secret fields are looked at.
  if (record->install_state != ManagedRuntimeInstallState::Configured) {
    return std::unexpected(fmt::format("managed fenwoldd instance `{}` is not configured in {}",
                                       instance_id, registry_shown));
  }
  // A missing endpoint and a blank one are treated alike, as is the secret reference below.
  const std::string endpoint_text = trimmed(record->health_endpoint.value_or(""));
  if (endpoint_text.empty()) {
    return std::unexpected(
        fmt::format("managed fenwoldd instance `{}` is missing health_endpoint in {}", instance_id,
                    registry_shown));
  }
  // Registry text has to pass the same rule as an explicit binding's target.
  auto endpoint = validate_write_plane_url(endpoint_text);
  FENWOLD_TRY(endpoint);
  const std::string reference = trimmed(record->secret_material_ref.value_or(""));
  if (reference.empty()) {
    return std::unexpected(fmt::format(
        "managed fenwoldd instance `{}` is missing secret_material_ref in {}", instance_id,
        registry_shown));
  }
  // The root is worked out before the secret is opened; if that fails, no read is attempted.
  auto secrets_root = managed_secrets_root(config, record->management_mode);
  if (!secrets_root) {
    return std::unexpected(
        fmt::format("read managed fenwoldd secret material for instance `{}` at {}: {}",
                    instance_id, reference, secrets_root.error()));
  }
  auto secret = manager::lifecycle::read_secret_file(reference, *secrets_root);
  if (!secret) {
    return std::unexpected(
        fmt::format("read managed fenwoldd secret material for instance `{}` at {}: {}",
                    instance_id, reference, secret.error().message()));
  }
  // A file holding only white space counts as empty. The messages name the reference and never the
  // token.
  std::string token = trimmed(*secret);
  if (token.empty()) {
    return std::unexpected(fmt::format(
        "managed fenwoldd instance `{}` has empty secret material at {}", instance_id, reference));
  }
  // Needs the trimmed token, and so runs before the token is moved into the result. A returned
  // value is the refusal text; an empty one lets the target through.
  if (auto fault =
          services::managed::daemon_files_fault_for_token(instance_id, record->config_path, token)) {
    return std::unexpected(std::move(*fault));
  }
  return RpcTarget{*endpoint, config::BearerToken(std::move(token))};
}

// The loop returns at the first write-plane binding, whether or not it resolves. Later duplicates
// are ignored, and a failing binding does not fall back to `local`, so writes never go to an
// instance the config did not choose.
WritePlaneResolution resolve_write_plane_resolution(const config::RuntimeConfig& config) {
  for (const config::CapabilityBindingConfig& binding : config.capability_bindings) {
    if (binding.capability_id != "write_plane.trade_jsonrpc") continue;
    std::string source = binding.source == config::CapabilityBindingSource::UserConfig
                             ? "user config [[capability_binding]]"
                             : "workspace config [[capability_binding]]";
    if (binding.target_kind == config::CapabilityTargetKind::ExplicitEndpoint) {
      return explicit_binding(config, binding, std::move(source));
    }
    // Any target kind other than an explicit endpoint is taken as managed, with the binding's
    // target as the instance id.
    auto target = resolve_managed_write_plane_instance(config, binding.target);
    // The target is copied, not moved: the detail argument reads its URL in the same call, and the
    // order in which arguments are evaluated is not fixed.
    WritePlaneResolution resolution =
        target ? resolved(*target, "managed_default", std::move(source),
                          fmt::format("actor-authored durable writes resolve through managed "
                                      "fenwoldd instance `{}` at {}",
                                      binding.target, platform::http::display_url(target->url)))
               : unresolved("managed_default", std::move(source), target.error());
    resolution.target_kind = "managed_instance";
    resolution.target_text = binding.target;
    return resolution;
  }
  auto target = resolve_managed_write_plane_instance(config, "local");
  // With no binding and no usable `local`, target kind and text stay unset, as nothing was chosen.
  if (!target) {
    return unresolved("unavailable", "no explicit capability binding or managed preferred default",
                      target.error());
  }
  // Built before the call below moves the target away, because it reads the URL.
  const std::string detail = fmt::format(
      "actor-authored durable writes resolve through managed fenwoldd instance `local` at {}",
      platform::http::display_url(target->url));
  WritePlaneResolution resolution = resolved(std::move(*target), "managed_default",
                                             "managed preferred fenwoldd instance", detail);
  resolution.target_kind = "managed_instance";
  resolution.target_text = "local";
  return resolution;
}

std::expected<RpcTarget, std::string> resolve_actor_write_plane_target(
    const config::RuntimeConfig& config) {
  WritePlaneResolution resolution = resolve_write_plane_resolution(config);
  // The detail is an error only when the target is empty; otherwise it describes the route and is
  // dropped here.
  if (resolution.target) return std::move(*resolution.target);
  return std::unexpected(std::move(resolution.detail));
}

}  // namespace fenwold::services::provider
