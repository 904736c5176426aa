/*
 * Splits a parsed URL into the address to connect to, the host header and the request target.
 */
#include "fenwold/platform/http/endpoint.hpp"

#include <string_view>

#include <fmt/format.h>

namespace fenwold::platform::http {

Endpoint endpoint_of(const url::Url& url) {
  Endpoint endpoint;
  std::string_view host = url.host();
  endpoint.host_header = std::string(host);
  if (url.port()) {
    endpoint.host_header += fmt::format(":{}", *url.port());
  }
  // The host header keeps the brackets of an IPv6 literal; the connect address drops them, so
  // [::1] becomes ::1.
  if (host.starts_with('[') && host.ends_with(']')) {
    host = host.substr(1, host.size() - 2);
  }
  endpoint.host = std::string(host);
  endpoint.port = *url.port_or_known_default();
  endpoint.target = url.path();
  if (const auto query = url.query()) {
    endpoint.target += fmt::format("?{}", *query);
  }
  return endpoint;
}

}  // namespace fenwold::platform::http
