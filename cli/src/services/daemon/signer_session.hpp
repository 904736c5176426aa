#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/daemon/bridge_records.hpp"
#include "services/daemon/daemon_rpc_error.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::services::daemon {

// The daemon session that is to sign an actor's event of `kind`: the one
// requested, which must pass every test, or else the only session of the
// write plane's list that passes them all. Refusals are Unconfigured; a
// failed session list keeps its own kind. `role` names the actor in
// messages ("farm profile", "seller", ...).
std::expected<std::string, DaemonRpcError> resolve_signer_session_id(
    const config::RuntimeConfig& config, std::string_view role, std::string_view actor_public_key,
    std::uint32_t kind, const std::optional<std::string>& requested_session_id,
    const std::optional<ActorWriteSignerAuthority>& required_authority);

// "sign_event", or "sign_event:{kind}", exactly.
bool sign_event_allowed(const std::vector<std::string>& permissions, std::uint32_t kind);

// The session's authority equals the required one field by field; any
// session passes when none is required.
std::expected<void, DaemonRpcError> validate_signer_authority(
    const Nip46SessionRemote& session, const std::optional<ActorWriteSignerAuthority>& required);

}  // namespace fenwold::services::daemon
