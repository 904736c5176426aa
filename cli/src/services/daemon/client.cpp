/*
 * Sends JSON-RPC requests to the daemon over HTTP and turns each outcome into a typed result or a
 * DaemonRpcError. The public functions pick the method, params and authorization and go through
 * `call`, which checks the token, posts, checks the HTTP status, parses the body and then looks at
 * the result and error in it. Job replies pass through the job mapping before they are returned,
 * while status and session replies are returned as records. No state is kept between calls.
 */
#include "services/daemon/client.hpp"

#include <chrono>
#include <string>

#include <fmt/format.h>

#include "fenwold/platform/http/display_url.hpp"
#include "fenwold/platform/http/post.hpp"
#include "fenwold/platform/json/json.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "services/daemon/job_mapping.hpp"
#include "services/daemon/json_rpc.hpp"

namespace fenwold::services::daemon {
namespace {

namespace http = platform::http;
namespace json = platform::json;
using Kind = DaemonRpcError::Kind;

// Used for both the connect and the total timeout, so a slow connect does not buy the call more
// than 2 seconds in all.
constexpr std::chrono::milliseconds call_timeout{2000};

// Separates a daemon that was not reached from other trouble. Only Build and Send become
// Unavailable, which later shows the hint to start the daemon; Setup and Read become Unexpected,
// which carries no such hint.
DaemonRpcError transport_failure(const provider::RpcTarget& target, const http::HttpError& error) {
  switch (error.kind()) {
    case http::HttpError::Kind::Setup:
      return DaemonRpcError(Kind::Unexpected, fmt::format("build rpc client: {}", error.message()));
    case http::HttpError::Kind::Read:
      return DaemonRpcError(Kind::Unexpected,
                            fmt::format("read daemon rpc response: {}", error.message()));
    // Named instead of left to a default, so the compiler can warn when a kind is added and not
    // sorted here.
    case http::HttpError::Kind::Build:
    case http::HttpError::Kind::Send:
      break;
  }
  return DaemonRpcError(Kind::Unavailable,
                        fmt::format("failed to reach daemon rpc at {}: {}",
                                    http::display_url(target.url), error.message()));
}

}  // namespace

// The body is in this file and not in the header, so other files can link only to a Result that is
// explicitly instantiated below; a further one needs its own line there.
template <class Result>
std::expected<Result, DaemonRpcError> call(const provider::RpcTarget& target,
                                           std::string_view method,
                                           const std::optional<json::Value>& params,
                                           Authorization authorization) {
  http::PostRequest request{
      .url = target.url,
      .headers = {{"Content-Type", "application/json"}},
      .body = json_rpc_request_body(method, params),
      .connect_timeout = call_timeout,
      .total_timeout = call_timeout,
  };
  if (authorization == Authorization::BearerRequired) {
    // Only the presence of a token is tested, not its content. The check comes before the post, so
    // a missing token is reported as Unconfigured even when the daemon is down.
    if (!target.bearer_token) {
      return std::unexpected(
          DaemonRpcError(Kind::Unconfigured, "bridge bearer token is not configured"));
    }
    request.headers.push_back(
        {"Authorization", fmt::format("Bearer {}", target.bearer_token->reveal())});
  }

  auto response = http::post(request);
  if (!response) {
    return std::unexpected(transport_failure(target, response.error()));
  }
  // The body is not read for such a status, so a JSON-RPC error sent with HTTP 500 is reported by
  // its status alone. A redirect such as 302 that arrives here fails too.
  if (response->status < 200 || response->status > 299) {
    return std::unexpected(DaemonRpcError(
        Kind::Unavailable, fmt::format("daemon rpc returned http {}", response->status)));
  }
  // The body is made valid UTF-8 first, so a stray byte inside a string need not make the whole
  // reply unreadable.
  auto reply =
      json::from_json<JsonRpcResponse<Result>>(platform::text::to_lossy_utf8(response->body));
  if (!reply) {
    return std::unexpected(DaemonRpcError(
        Kind::Unexpected, fmt::format("parse daemon rpc response: {}", reply.error().message())));
  }
  // Looked at before the error, so a reply that holds both counts as a success.
  if (reply->result) {
    return std::move(*reply->result);
  }
  // The method goes along because the meaning of an error can depend on it: JobNotFound belongs to
  // "bridge.job.status".
  if (reply->error) {
    return std::unexpected(map_rpc_error(method, *reply->error));
  }
  return std::unexpected(
      DaemonRpcError(Kind::Unexpected, "daemon rpc response did not include a result"));
}

template std::expected<BridgeStatusRemote, DaemonRpcError> call(
    const provider::RpcTarget&, std::string_view, const std::optional<json::Value>&, Authorization);

provider::RpcTarget configured_target(const config::RuntimeConfig& config) {
  return provider::RpcTarget{config.rpc.url, config.rpc.bearer_token};
}

// Takes a target and not the config, so a caller can ask a daemon other than the configured one.
std::expected<BridgeStatusRemote, DaemonRpcError> bridge_status(const provider::RpcTarget& target) {
  return call<BridgeStatusRemote>(target, "bridge.status", std::nullopt,
                                  Authorization::BearerRequired);
}

std::expected<std::optional<JobDetailView>, DaemonRpcError> bridge_job(
    const config::RuntimeConfig& config, std::string_view job_id) {
  const json::Value params(json::Object{{"job_id", json::Value(job_id)}});
  auto job = call<BridgeJobRemote>(configured_target(config), "bridge.job.status", params,
                                   Authorization::BearerRequired);
  if (!job) {
    // An unknown job is an answer and not a failure, so callers have to test the expected first
    // and then the optional inside it.
    if (job.error().kind() == Kind::JobNotFound) {
      return std::optional<JobDetailView>();
    }
    return std::unexpected(std::move(job.error()));
  }
  return map_job_detail_view(*job);
}

std::expected<std::vector<JobSummaryView>, DaemonRpcError> bridge_job_list(
    const config::RuntimeConfig& config) {
  auto jobs = call<std::vector<BridgeJobRemote>>(configured_target(config), "bridge.job.list",
                                                 std::nullopt, Authorization::BearerRequired);
  // A failed call returns its error here, so the caller gets the whole list or none of it.
  FENWOLD_TRY(jobs);
  std::vector<JobSummaryView> views;
  views.reserve(jobs->size());
  for (const BridgeJobRemote& job : *jobs) {
    views.push_back(map_job_summary_view(job));
  }
  return views;
}

std::expected<std::vector<Nip46SessionRemote>, DaemonRpcError> nip46_sessions_with_target(
    const provider::RpcTarget& target) {
  return call<std::vector<Nip46SessionRemote>>(target, "nip46.session.list", std::nullopt,
                                               Authorization::Never);
}

}  // namespace fenwold::services::daemon
