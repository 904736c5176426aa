/*
 * Turns the kind of a failed daemon call, or of a missing signer authority, into a state and the
 * next steps to show with it. Only the kind is looked at, so the error's message has to be shown
 * separately by the caller.
 */
#include "services/daemon/daemon_failure.hpp"

#include "services/signer/actor_write_authority.hpp"

namespace fenwold::services::daemon {

DaemonFailure classify_daemon_failure(DaemonRpcError::Kind kind) {
  using Kind = DaemonRpcError::Kind;
  switch (kind) {
    case Kind::Unconfigured:
    case Kind::Unauthorized:
    case Kind::MethodNotFound:
      return {DaemonFailureState::unconfigured,
              {"set FENWOLD_RPC_BEARER_TOKEN in .env or your shell",
               "start fenwoldd with bridge ingress enabled"}};
    case Kind::Unavailable:
      return {DaemonFailureState::unavailable, {"start fenwoldd and verify the rpc url"}};
    // These kinds fall to the error return below, with no action; listing them lets the compiler
    // warn about a new kind.
    case Kind::JobNotFound:
    case Kind::Unexpected:
    case Kind::Rejected:
      break;
  }
  return {DaemonFailureState::error, {}};
}

// Works on a temporary or moved failure, since it gives its own content away. A Rejected call ends
// with one action, while an Unavailable one keeps its reach hint alone.
DaemonFailure DaemonFailure::with_contract_hint() && {
  if (state == DaemonFailureState::error) {
    actions.emplace_back("inspect the daemon rpc response contract");
  }
  return std::move(*this);
}

DaemonFailure failure_of(const signer::ActorWriteAuthorityError& error) {
  using State = DaemonFailureState;
  using Kind = signer::ActorWriteAuthorityError::Kind;
  switch (error.kind()) {
    case Kind::Unavailable:
      return {State::unavailable,
              {"fenwold sirl status",
               "verify FENWOLD_SIRL_EXECUTABLE and signer.remote_nip46 binding"}};
    case Kind::NotReady:
      break;
  }
  return {State::unconfigured, {"fenwold --signer sirl signer status", "fenwold rpc sessions"}};
}

}  // namespace fenwold::services::daemon
