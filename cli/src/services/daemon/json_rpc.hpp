#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/value.hpp"
#include "services/daemon/daemon_rpc_error.hpp"

namespace fenwold::services::daemon {

// The error object of a reply.
struct JsonRpcResponseError {
  std::int64_t code = 0;
  std::string message{};
};

// A reply over the method's result record; null counts as absent, every
// other member is skipped.
template <class Result>
struct JsonRpcResponse {
  std::optional<Result> result{};
  std::optional<JsonRpcResponseError> error{};
};

// The request body: "jsonrpc", "id" 1, "method" and, when given, "params",
// in that order, without white space.
std::string json_rpc_request_body(std::string_view method,
                                  const std::optional<platform::json::Value>& params);

// The failure that a reply's error object stands for on `method`.
DaemonRpcError map_rpc_error(std::string_view method, const JsonRpcResponseError& error);

}  // namespace fenwold::services::daemon

namespace fenwold::platform::json {

template <>
struct RecordSchema<services::daemon::JsonRpcResponseError> {
  using Error = services::daemon::JsonRpcResponseError;
  static constexpr std::string_view name = "JsonRpcResponseError";
  static constexpr FieldList fields{
      field("code", &Error::code),
      field("message", &Error::message),
  };
};

template <class Result>
struct RecordSchema<services::daemon::JsonRpcResponse<Result>> {
  using Response = services::daemon::JsonRpcResponse<Result>;
  static constexpr std::string_view name = "JsonRpcResponse";
  static constexpr FieldList fields{
      field("result", &Response::result),
      field("error", &Response::error),
  };
};

}  // namespace fenwold::platform::json
