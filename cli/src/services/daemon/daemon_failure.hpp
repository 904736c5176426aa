#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fenwold/platform/json/word_enum.hpp"
#include "services/daemon/daemon_rpc_error.hpp"

// What a failed daemon call shows: a state and the commands that help.
// Shared by every family that asks the daemon.
namespace fenwold::services::signer {
class ActorWriteAuthorityError;
}  // namespace fenwold::services::signer

namespace fenwold::services::daemon {

enum class DaemonFailureState { unconfigured, unavailable, error };
inline constexpr platform::json::EnumWords<DaemonFailureState, 3> daemon_failure_state_words{{
    {DaemonFailureState::unconfigured, "unconfigured"},
    {DaemonFailureState::unavailable, "unavailable"},
    {DaemonFailureState::error, "error"},
}};

// The first line of a human form that stopped on the failure.
inline constexpr platform::json::EnumWords<DaemonFailureState, 3> daemon_failure_lines{{
    {DaemonFailureState::unconfigured, "Not ready yet"},
    {DaemonFailureState::unavailable, "Unavailable right now"},
    {DaemonFailureState::error, "Could not complete the command"},
}};

constexpr std::string_view daemon_failure_line(DaemonFailureState state) {
  return platform::json::word_of(daemon_failure_lines, state);
}

// The same failure as the state of a view whose states include the three.
template <class State>
constexpr State as_view_state(DaemonFailureState failure) {
  switch (failure) {
    case DaemonFailureState::unconfigured:
      return State::unconfigured;
    case DaemonFailureState::unavailable:
      return State::unavailable;
    case DaemonFailureState::error:
      return State::error;
  }
  std::unreachable();
}

inline constexpr std::string_view bridge_source = "daemon bridge · durable write plane";
inline constexpr std::string_view list_hint = "fenwold job ls";

struct DaemonFailure {
  DaemonFailureState state;
  std::vector<std::string> actions;

  // The same failure, an error then pointing at the daemon's response
  // contract, for the views that give every failure a next step.
  DaemonFailure with_contract_hint() &&;
};

// Configuration refusals (no token, -32001, -32601) are unconfigured
// with the token and ingress hints, an unreachable daemon unavailable
// with the reach hint, everything else an error without a hint.
DaemonFailure classify_daemon_failure(DaemonRpcError::Kind kind);

// A write's failure when no signer authority could be given: "unavailable"
// with the commands that check the remote signer for Unavailable,
// "unconfigured" with those that check its session for NotReady.
DaemonFailure failure_of(const signer::ActorWriteAuthorityError& error);

}  // namespace fenwold::services::daemon

namespace fenwold::platform::json {

template <>
struct Codec<services::daemon::DaemonFailureState>
    : WordEnumCodec<services::daemon::DaemonFailureState,
                    services::daemon::daemon_failure_state_words> {};

}  // namespace fenwold::platform::json
