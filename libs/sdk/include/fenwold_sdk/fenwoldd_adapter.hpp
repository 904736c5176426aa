#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fenwold/platform/http/post.hpp"
#include "fenwold/platform/json/json.hpp"
#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold_sdk::adapters::fenwoldd {

// A failure of the daemon adapter.
class FenwolddError {
 public:
  enum class Kind { InvalidBearerHeader, Transport, Rpc, Protocol };

  FenwolddError(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  Kind kind() const { return kind_; }
  // The message, or "invalid fenwoldd bearer token header: {message}".
  std::string text() const;

 private:
  Kind kind_;
  std::string message_;
};

// The signer authority the actor's account requires, sent with a publish.
struct SdkFenwolddSignerAuthority {
  std::string provider_runtime_id;
  std::string account_identity_id;
  std::optional<std::string> provider_signer_session_id{};
};

// The daemon's bridge job in a publish reply.
struct SdkFenwolddBridgeJob {
  std::string job_id;
  std::string command;
  std::string status;
  bool terminal = false;
  bool recovered_after_restart = false;
  std::string signer_mode;
  std::optional<std::string> signer_session_id{};
  std::uint32_t event_kind = 0;
  std::optional<std::string> event_id{};
  std::optional<std::string> event_addr{};
  std::uint64_t relay_count = 0;
  std::uint64_t acknowledged_relay_count = 0;
};

struct SdkFenwolddBridgePublishResponse {
  bool deduplicated = false;
  SdkFenwolddBridgeJob job;
};

struct JsonRpcError {
  std::int64_t code = 0;
  std::string message;
};

template <class Result>
struct JsonRpcEnvelope {
  std::optional<Result> result{};
  std::optional<JsonRpcError> error{};
};

// Authorization "Bearer {token}" for a token; nothing without one. A token
// holding a control character other than tab is refused.
std::expected<std::vector<fenwold::platform::http::Header>, FenwolddError> auth_headers(
    const std::optional<std::string>& bearer_token);

// The body: "id", "jsonrpc" "2.0", "method", "params", with every object's
// members at every depth in ascending byte order, without white space.
std::string request_body(std::string_view request_id, std::string_view method,
                         const fenwold::platform::json::Value& params);

// The reply body read as JsonRpcEnvelope<Result>: decode failures, result
// with error, error alone and neither are failures.
template <class Result>
std::expected<Result, FenwolddError> read_reply(std::string_view method, std::string_view body) {
  using Kind = FenwolddError::Kind;
  auto envelope = fenwold::platform::json::from_json<JsonRpcEnvelope<Result>>(body);
  if (!envelope) {
    return std::unexpected(FenwolddError(
        Kind::Protocol, "decode fenwoldd " + std::string(method) + " response: " +
                            envelope.error().message()));
  }
  if (envelope->result && envelope->error) {
    return std::unexpected(FenwolddError(
        Kind::Protocol, "fenwoldd " + std::string(method) + " returned result and error: " +
                            std::to_string(envelope->error->code) + " " +
                            envelope->error->message));
  }
  if (envelope->error) {
    return std::unexpected(FenwolddError(
        Kind::Rpc, "fenwoldd " + std::string(method) + " failed " +
                       std::to_string(envelope->error->code) + ": " + envelope->error->message));
  }
  if (!envelope->result) {
    return std::unexpected(FenwolddError(
        Kind::Protocol, "fenwoldd " + std::string(method) + " returned neither result nor error"));
  }
  return std::move(*envelope->result);
}

// One POST of the request within `timeout_ms` in all, its body read whole
// as text (bytes that are not UTF-8 replaced by U+FFFD). A status outside
// 2xx fails with the start of the body, so a huge error page stays short.
std::expected<std::string, FenwolddError> post_request(
    std::string_view endpoint,
    const std::optional<std::string>& bearer_token,
    std::uint64_t timeout_ms,
    std::string_view request_id,
    std::string_view method,
    const fenwold::platform::json::Value& params);

// The whole call: post_request, then read_reply.
template <class Result>
std::expected<Result, FenwolddError> jsonrpc_call(std::string_view endpoint,
                                                  const std::optional<std::string>& bearer_token,
                                                  std::uint64_t timeout_ms,
                                                  std::string_view request_id,
                                                  std::string_view method,
                                                  const fenwold::platform::json::Value& params) {
  auto body = post_request(endpoint, bearer_token, timeout_ms, request_id, method, params);
  FENWOLD_TRY(body);
  return read_reply<Result>(method, *body);
}

}  // namespace fenwold_sdk::adapters::fenwoldd

namespace fenwold::platform::json {

template <>
struct RecordSchema<fenwold_sdk::adapters::fenwoldd::SdkFenwolddSignerAuthority> {
  using R = fenwold_sdk::adapters::fenwoldd::SdkFenwolddSignerAuthority;
  static constexpr std::string_view name = "SdkFenwolddSignerAuthority";
  static constexpr FieldList fields{
      field("provider_runtime_id", &R::provider_runtime_id),
      field("account_identity_id", &R::account_identity_id),
      field("provider_signer_session_id", &R::provider_signer_session_id).omit_if_absent(),
  };
};

template <>
struct RecordSchema<fenwold_sdk::adapters::fenwoldd::SdkFenwolddBridgeJob> {
  using R = fenwold_sdk::adapters::fenwoldd::SdkFenwolddBridgeJob;
  static constexpr std::string_view name = "SdkFenwolddBridgeJob";
  static constexpr FieldList fields{
      field("job_id", &R::job_id),
      field("command", &R::command),
      field("status", &R::status),
      field("terminal", &R::terminal),
      field("recovered_after_restart", &R::recovered_after_restart),
      field("signer_mode", &R::signer_mode),
      field("signer_session_id", &R::signer_session_id),
      field("event_kind", &R::event_kind),
      field("event_id", &R::event_id),
      field("event_addr", &R::event_addr),
      field("relay_count", &R::relay_count),
      field("acknowledged_relay_count", &R::acknowledged_relay_count),
  };
};

template <>
struct RecordSchema<fenwold_sdk::adapters::fenwoldd::SdkFenwolddBridgePublishResponse> {
  using R = fenwold_sdk::adapters::fenwoldd::SdkFenwolddBridgePublishResponse;
  static constexpr std::string_view name = "SdkFenwolddBridgePublishResponse";
  static constexpr FieldList fields{
      field("deduplicated", &R::deduplicated),
      field("job", &R::job),
  };
};

template <>
struct RecordSchema<fenwold_sdk::adapters::fenwoldd::JsonRpcError> {
  using R = fenwold_sdk::adapters::fenwoldd::JsonRpcError;
  static constexpr std::string_view name = "JsonRpcError";
  static constexpr FieldList fields{
      field("code", &R::code),
      field("message", &R::message),
  };
};

template <class Result>
struct RecordSchema<fenwold_sdk::adapters::fenwoldd::JsonRpcEnvelope<Result>> {
  using R = fenwold_sdk::adapters::fenwoldd::JsonRpcEnvelope<Result>;
  static constexpr std::string_view name = "JsonRpcEnvelope";
  static constexpr FieldList fields{
      field("result", &R::result),
      field("error", &R::error),
  };
};

}  // namespace fenwold::platform::json
