#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "fenwold/platform/http/http_error.hpp"

namespace fenwold::platform::http {

struct Header {
  std::string name;
  std::string value;
};

// One POST. Redirects are never followed, no proxy is taken from the
// environment, and only http and https URLs are reached; https checks the
// server's certificate against the system's roots and the URL's host.
// A user name and password in the URL are sent as Basic authorization
// unless `headers` hold an Authorization header of their own.
struct PostRequest {
  std::string url;  // used as given: no path is added
  std::vector<Header> headers{};
  std::string body{};
  // Covers connecting and the TLS handshake.
  std::chrono::milliseconds connect_timeout{2000};
  // Covers connecting, sending and reading the whole reply.
  std::chrono::milliseconds total_timeout{2000};
};

struct Response {
  long status = 0;
  std::string body{};  // bytes as received
};

// The most a reply's status line and headers may take, and each chunk line
// and the trailers: more is not a daemon's.
inline constexpr std::uint32_t reply_header_limit = 100 * 1024;
// The largest reply body read, far above any JSON-RPC answer: a larger one
// fails as "reply too large" rather than filling memory.
inline constexpr std::size_t reply_body_limit = 8 << 20;

// Sends the request and reads the whole final reply (interim 1xx replies are
// skipped), blocking the calling thread until it is in or a timeout has
// passed. Each timeout ends the exchange when it passes, whatever the peer
// keeps sending, and each part of a reply is held to its limit above. A
// reply with any status is a Response; only a failure to set up, build,
// send or read is an HttpError. A header value holding a control character
// other than tab is refused before anything is sent.
std::expected<Response, HttpError> post(const PostRequest& request);

}  // namespace fenwold::platform::http
