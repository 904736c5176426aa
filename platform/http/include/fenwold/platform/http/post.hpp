#pragma once

#include <chrono>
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
// environment, and only http and https URLs are reached.
struct PostRequest {
  std::string url;  // used as given: no path is added
  std::vector<Header> headers{};
  std::string body{};
  std::chrono::milliseconds connect_timeout{2000};
  // Covers connecting, sending and reading the whole reply.
  std::chrono::milliseconds total_timeout{2000};
};

struct Response {
  long status = 0;
  std::string body{};  // bytes as received
};

// Sends the request and reads the whole reply, blocking the calling thread
// until it is in or the total timeout has passed. A reply with any status is
// a Response; only a failure to build, send or read is an HttpError. A header
// value holding a control character other than tab is refused before
// anything is sent.
std::expected<Response, HttpError> post(const PostRequest& request);

}  // namespace fenwold::platform::http
