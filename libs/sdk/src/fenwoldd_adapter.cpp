/*
 * Sends one JSON-RPC request to the daemon over HTTP and returns the reply body as text.
 * post_request builds the headers first, so a token that cannot form a header stops the call
 * before anything is sent. It then posts the body and sorts the outcome into a transport failure,
 * a non-2xx status or a usable body. The JSON in the reply is not interpreted here, so a 2xx reply
 * that holds an RPC error is returned as a success.
 */
#include "fenwold_sdk/fenwoldd_adapter.hpp"

#include <chrono>

#include <fmt/format.h>

#include "fenwold/platform/json/writer.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/excerpt.hpp"
#include "fenwold/platform/text/utf8.hpp"

namespace fenwold_sdk::adapters::fenwoldd {
namespace {

namespace http = fenwold::platform::http;
namespace json = fenwold::platform::json;
namespace text = fenwold::platform::text;
using Kind = FenwolddError::Kind;

// Refuses control bytes, including CR, LF and NUL, as well as DEL; tab is allowed. The loop
// variable must be unsigned: with a signed char, bytes from 0x80 up would be negative, compare
// below 0x20 and be refused.
bool forms_header_value(std::string_view value) {
  for (unsigned char byte : value) {
    if ((byte < 0x20 && byte != '\t') || byte == 0x7f) return false;
  }
  return true;
}

// All stages share Kind::Transport and differ only in their text. Build and Send failures use the
// same wording, the only one that names the method.
FenwolddError transport_failure(std::string_view method, const http::HttpError& error) {
  switch (error.kind()) {
    case http::HttpError::Kind::Setup:
      return FenwolddError(Kind::Transport,
                           fmt::format("build fenwoldd client: {}", error.message()));
    case http::HttpError::Kind::Read:
      return FenwolddError(Kind::Transport,
                           fmt::format("read fenwoldd response body: {}", error.message()));
    case http::HttpError::Kind::Build:
    case http::HttpError::Kind::Send:
      break;
  }
  return FenwolddError(Kind::Transport,
                       fmt::format("send fenwoldd {} request: {}", method, error.message()));
}

}  // namespace

std::string FenwolddError::text() const {
  if (kind_ == Kind::InvalidBearerHeader) {
    return "invalid fenwoldd bearer token header: " + message_;
  }
  return message_;
}

std::expected<std::vector<http::Header>, FenwolddError> auth_headers(
    const std::optional<std::string>& bearer_token) {
  // No token means no Authorization header and is not an error. An empty token string still counts
  // as a token and produces one.
  if (!bearer_token) return std::vector<http::Header>{};
  std::string value = "Bearer " + *bearer_token;
  if (!forms_header_value(value)) {
    return std::unexpected(
        FenwolddError(Kind::InvalidBearerHeader, "failed to parse header value"));
  }
  return std::vector<http::Header>{{"Authorization", std::move(value)}};
}

std::string request_body(std::string_view request_id, std::string_view method,
                         const json::Value& params) {
  const json::Value body(json::Object{
      {"id", json::Value(request_id)},
      {"jsonrpc", json::Value("2.0")},
      {"method", json::Value(method)},
      {"params", params},
  });
  // Sorted keys make the body depend only on its members, not on the order in which callers added
  // them.
  return json::write_compact_sorted(body);
}

std::expected<std::string, FenwolddError> post_request(
    std::string_view endpoint,
    const std::optional<std::string>& bearer_token,
    std::uint64_t timeout_ms,
    std::string_view request_id,
    std::string_view method,
    const json::Value& params) {
  auto headers = auth_headers(bearer_token);
  FENWOLD_TRY(headers);
  headers->push_back({"Content-Type", "application/json"});
  // One limit serves both as the connect timeout and as the timeout for the whole exchange, so
  // connecting uses up part of the same budget.
  const std::chrono::milliseconds timeout(timeout_ms);
  auto response = http::post({
      .url = std::string(endpoint),
      .headers = std::move(*headers),
      .body = request_body(request_id, method, params),
      .connect_timeout = timeout,
      .total_timeout = timeout,
  });
  if (!response) {
    return std::unexpected(transport_failure(method, response.error()));
  }
  // The daemon's bytes become text here, once: whatever they hold, what
  // is made of them can be shown.
  std::string body = text::to_lossy_utf8(response->body);
  // The status is judged before the content, so a 401 whose body is a JSON-RPC error is reported
  // as an HTTP failure. Only the start of the body is quoted, which keeps a huge error page out of
  // the message.
  if (response->status < 200 || response->status > 299) {
    return std::unexpected(
        FenwolddError(Kind::Transport, fmt::format("fenwoldd returned http {}: {}",
                                                   response->status, text::excerpt_start(body))));
  }
  return body;
}

}  // namespace fenwold_sdk::adapters::fenwoldd
