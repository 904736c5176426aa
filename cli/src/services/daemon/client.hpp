#pragma once

#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include "services/daemon/job_views.hpp"
#include "fenwold/platform/json/value.hpp"
#include "services/daemon/bridge_records.hpp"
#include "services/daemon/daemon_rpc_error.hpp"
#include "services/provider/rpc_target.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::services::daemon {

// The blocking JSON-RPC client of the daemon. Each call is one POST with a
// 2-second timeout, built, sent and dropped within the call; nothing is
// retried, cached or printed.

// Whether a method needs the bridge bearer token.
enum class Authorization { BearerRequired, Never };

// The raw call: one request, its reply read as JsonRpcResponse<Result>.
// With BearerRequired a target without a token fails before anything is
// sent; with Never no Authorization header is sent even when the target
// has a token.
template <class Result>
std::expected<Result, DaemonRpcError> call(const provider::RpcTarget& target,
                                           std::string_view method,
                                           const std::optional<platform::json::Value>& params,
                                           Authorization authorization);

// The configured rpc url and bearer token.
provider::RpcTarget configured_target(const config::RuntimeConfig& config);

// "bridge.status".
std::expected<BridgeStatusRemote, DaemonRpcError> bridge_status(const provider::RpcTarget& target);

// "bridge.job.status" for one job: none when the daemon does not know it.
std::expected<std::optional<JobDetailView>, DaemonRpcError> bridge_job(
    const config::RuntimeConfig& config, std::string_view job_id);

// "bridge.job.list", in the daemon's order.
std::expected<std::vector<JobSummaryView>, DaemonRpcError> bridge_job_list(
    const config::RuntimeConfig& config);

// "nip46.session.list", never with a bearer token.
std::expected<std::vector<Nip46SessionRemote>, DaemonRpcError> nip46_sessions_with_target(
    const provider::RpcTarget& target);

}  // namespace fenwold::services::daemon
