/*
 * Builds the body of a daemon call and sorts the error codes of a reply into DaemonRpcError kinds.
 * The two functions share no state; each works from its arguments alone.
 */
#include "services/daemon/json_rpc.hpp"

#include <fmt/format.h>

#include "fenwold/platform/json/writer.hpp"

namespace fenwold::services::daemon {

namespace json = platform::json;

std::string json_rpc_request_body(std::string_view method,
                                  const std::optional<json::Value>& params) {
  json::Object members{
      {"jsonrpc", json::Value("2.0")},
      {"id", json::Value(1)},
      {"method", json::Value(method)},
  };
  if (params) {
    members.push_back({"params", *params});
  }
  return json::write_compact(json::Value(std::move(members)));
}

DaemonRpcError map_rpc_error(std::string_view method, const JsonRpcResponseError& error) {
  using Kind = DaemonRpcError::Kind;
  switch (error.code) {
    case -32601:
      return {Kind::MethodNotFound, error.message};
    case -32001:
      return {Kind::Unauthorized, error.message};
    case -32000:
      // Code -32000 alone does not tell a missing job from another refusal, so the method and the
      // message prefix must both match. The same text on another method gives Rejected.
      if (method == "bridge.job.status" && error.message.starts_with("unknown bridge job:")) {
        return {Kind::JobNotFound, error.message};
      }
      return {Kind::Rejected, error.message};
    default:
      return {Kind::Unexpected, fmt::format("daemon rpc returned unexpected error {}: {}",
                                            error.code, error.message)};
  }
}

}  // namespace fenwold::services::daemon
