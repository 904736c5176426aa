#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "config/runtime_config.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "services/provider/rpc_target.hpp"

namespace fenwold::services::provider {

// Configured exactly when the resolution found a target.
enum class WritePlaneState { configured, unconfigured };
inline constexpr platform::json::EnumWords<WritePlaneState, 2> write_plane_state_words{{
    {WritePlaneState::configured, "configured"},
    {WritePlaneState::unconfigured, "unconfigured"},
}};

// Where actor-authored durable writes go, and how that was decided. The
// bearer token lives only in the target.
struct WritePlaneResolution {
  std::optional<RpcTarget> target{};  // present exactly when resolved
  std::string provider_runtime_id = "fenwoldd";
  std::string binding_model = "daemon_backed_jsonrpc";
  std::string provenance;  // "explicit_binding", "managed_default" or "unavailable"
  std::string source;
  std::string detail;
  std::optional<std::string> target_kind{};
  std::optional<std::string> target_text{};  // the view's "target"

  WritePlaneState state() const {
    return target ? WritePlaneState::configured : WritePlaneState::unconfigured;
  }
  // A target is resolved only with its bearer token.
  bool bridge_auth_configured() const { return target.has_value(); }
};

// An explicit "write_plane.trade_jsonrpc" binding, else the managed
// fenwoldd instance "local" of the registry, else unresolved. A binding
// that fails never falls back to the registry.
WritePlaneResolution resolve_write_plane_resolution(const config::RuntimeConfig& config);

// The resolved target, or the unresolved detail.
std::expected<RpcTarget, std::string> resolve_actor_write_plane_target(
    const config::RuntimeConfig& config);

// The trimmed text when it parses as an http or https URL with a host.
std::expected<std::string, std::string> validate_write_plane_url(std::string_view text);

// The registry record of fenwoldd `instance_id` beside the user
// configuration file, with its bearer token read from its secret file.
std::expected<RpcTarget, std::string> resolve_managed_write_plane_instance(
    const config::RuntimeConfig& config, std::string_view instance_id);

}  // namespace fenwold::services::provider

namespace fenwold::platform::json {

template <>
struct Codec<services::provider::WritePlaneState>
    : WordEnumCodec<services::provider::WritePlaneState,
                    services::provider::write_plane_state_words> {};

}  // namespace fenwold::platform::json
