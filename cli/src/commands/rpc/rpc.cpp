/*
 * Answers two questions about the daemon's RPC endpoint: its bridge status and its list of signer
 * sessions. Both commands call the configured target and turn either the reply or the error into a
 * view, so a failed call is still a normal result with a state, a reason and actions. The state
 * alone then decides the outcome. The two differ in how they classify failures: the status uses
 * the shared classification, the session list its own.
 */
#include "commands/rpc/rpc.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "services/daemon/daemon_failure.hpp"
#include "fenwold/platform/http/display_url.hpp"
#include "services/daemon/client.hpp"
#include "services/daemon/job_mapping.hpp"

namespace fenwold::commands::rpc {
namespace {

using output::CommandOutcome;
using services::daemon::DaemonRpcError;
using Kind = services::daemon::DaemonRpcError::Kind;

constexpr std::string_view rpc_source = "daemon rpc · durable write plane";

// Unlike the status, a refused token is an error here: the list needs none.
services::daemon::DaemonFailure sessions_failure(Kind kind) {
  using State = services::daemon::DaemonFailureState;
  // There is no default label, so compilers that check enum switches can point out a new kind. The
  // kinds that break out share the plain error state and suggest no action.
  switch (kind) {
    case Kind::MethodNotFound:
      return {State::unconfigured, {"enable nip46.public_jsonrpc_enabled in fenwoldd"}};
    case Kind::Unavailable:
      return {State::unavailable, {"start fenwoldd and verify the rpc url"}};
    case Kind::Unconfigured:
    case Kind::Unauthorized:
    case Kind::JobNotFound:
    case Kind::Unexpected:
    case Kind::Rejected:
      break;
  }
  return {State::error, {}};
}

// Maps a successful reply. The state follows `ready` alone, so a bridge that is enabled but not
// ready is degraded. Session support is inferred from the advertised methods: a reply naming three
// methods, one of them "nip46.session.list", gives true and a count of 3.
services::daemon::RpcStatusView status_view(const services::daemon::BridgeStatusRemote& remote) {
  services::daemon::RpcStatusView view{
      .state = remote.ready ? services::daemon::RpcStatusState::ready
                            : services::daemon::RpcStatusState::degraded,
      .auth_mode = remote.auth_mode,
      .signer_mode = remote.signer_mode,
      .default_signer_mode = remote.default_signer_mode,
      .supported_signer_modes = remote.supported_signer_modes,
      .bridge_enabled = remote.enabled,
      .bridge_ready = remote.ready,
      .relay_count = remote.relay_count,
      .available_nip46_signer_sessions = remote.available_nip46_signer_sessions,
      .job_status_retention = remote.job_status_retention,
      .retained_jobs = remote.retained_jobs,
      .accepted_jobs = remote.accepted_jobs,
      .published_jobs = remote.published_jobs,
      .failed_jobs = remote.failed_jobs,
      .recovered_failed_jobs = remote.recovered_failed_jobs,
      .session_surface_enabled =
          std::ranges::find(remote.methods, "nip46.session.list") != remote.methods.end(),
      .methods_count = remote.methods.size(),
  };
  // A ready bridge leaves the reason and the actions unset.
  if (!remote.ready) {
    view.reason = "bridge is reachable but not ready for durable publish traffic";
    view.actions = {"fenwold relay ls"};
  }
  return view;
}

}  // namespace

RpcOutput status(const fenwold::config::RuntimeConfig& config) {
  auto remote = services::daemon::bridge_status(services::daemon::configured_target(config));
  services::daemon::RpcStatusView view;
  if (remote) {
    view = status_view(*remote);
  } else {
    services::daemon::DaemonFailure failure =
        services::daemon::classify_daemon_failure(remote.error().kind()).with_contract_hint();
    // Translates the shared failure state into this view's own enumeration, on which outcome_of is
    // then chosen.
    view.state = services::daemon::as_view_state<services::daemon::RpcStatusState>(failure.state);
    view.reason = remote.error().message();
    view.actions = std::move(failure.actions);
  }
  // Set after the branches because the success path replaces the whole view; assigning these
  // earlier would lose them. Both are thus present on failure too.
  view.source = rpc_source;
  view.url = platform::http::display_url(config.rpc.url);
  // Read the state before the view is moved into the result.
  const output::CommandOutcome outcome = outcome_of(view.state);
  return {RpcStatus{std::move(view)}, outcome};
}

RpcOutput sessions(const fenwold::config::RuntimeConfig& config) {
  auto listed =
      services::daemon::nip46_sessions_with_target(services::daemon::configured_target(config));
  services::daemon::RpcSessionsView view{.source = std::string(rpc_source),
                                         .url = platform::http::display_url(config.rpc.url)};
  // Returns early with no sessions and a default `count`; source and URL are already filled in, so
  // the failed result still tells which endpoint was asked.
  if (!listed) {
    services::daemon::DaemonFailure failure = sessions_failure(listed.error().kind());
    view.state = services::daemon::as_view_state<services::daemon::RpcSessionsState>(failure.state);
    view.reason = listed.error().message();
    view.actions = std::move(failure.actions);
    const output::CommandOutcome outcome = outcome_of(view.state);
    return {RpcSessions{std::move(view)}, outcome};
  }
  for (const services::daemon::Nip46SessionRemote& session : *listed) {
    view.sessions.push_back(services::daemon::map_session_view(session));
  }
  // Derived from the mapped list, so the number and the entries cannot disagree.
  view.count = view.sessions.size();
  // A successful call without sessions is `empty`, a state apart from the failures above, and it
  // carries no reason.
  view.state = view.count > 0 ? services::daemon::RpcSessionsState::ready
                              : services::daemon::RpcSessionsState::empty;
  const output::CommandOutcome outcome = outcome_of(view.state);
  return {RpcSessions{std::move(view)}, outcome};
}

}  // namespace fenwold::commands::rpc
