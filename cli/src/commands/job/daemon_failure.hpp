#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/daemon/daemon_rpc_error.hpp"

// What a failed daemon call shows: a state word and the commands that
// help. Shared by the job views and the order views that ask the daemon.
namespace fenwold::runtime::job {

inline constexpr std::string_view bridge_source = "daemon bridge · durable write plane";
inline constexpr std::string_view list_hint = "fenwold job ls";

struct DaemonFailure {
  std::string state;  // "unconfigured", "unavailable" or "error"
  std::vector<std::string> actions;
};

// Configuration refusals (no token, -32001, -32601) are "unconfigured"
// with the token and ingress hints, an unreachable daemon "unavailable"
// with the reach hint, everything else "error" without a hint.
DaemonFailure classify_daemon_failure(daemon::DaemonRpcError::Kind kind);

}  // namespace fenwold::runtime::job
