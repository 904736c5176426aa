#pragma once

#include <cstdint>
#include <string>

#include "fenwold/platform/url/url.hpp"

namespace fenwold::platform::http {

// Where a request to a URL connects, and how the request names its target.
struct Endpoint {
  std::string host;         // the name or address, IPv6 without brackets
  std::uint16_t port = 0;   // the explicit port, else the scheme's default
  std::string host_header;  // the host as written, with a non-default port
  std::string target;       // the path and query
};

// `url` must have a host and a scheme with a known default port (http,
// https, ws, wss).
Endpoint endpoint_of(const url::Url& url);

}  // namespace fenwold::platform::http
