/*
 * Compares two endpoint URLs by their parsed parts, so paths and queries play no role. Text that
 * does not parse or has no host never matches, not even itself.
 */
#include "services/workflow/loopback_endpoints.hpp"

#include "fenwold/platform/text/ascii_case.hpp"
#include "fenwold/platform/url/url.hpp"

namespace fenwold::services::workflow {

std::string normalize_loopback_host(std::string_view host) {
  constexpr std::string_view localhost = "localhost";
  const bool is_localhost = platform::text::equals_ignoring_ascii_case(host, localhost);
  return is_localhost ? std::string("127.0.0.1") : std::string(host);
}

bool loopback_endpoint_matches(std::string_view a, std::string_view b) {
  auto first = platform::url::Url::parse(a);
  auto second = platform::url::Url::parse(b);
  if (!first || !second) return false;
  if (first->port_or_known_default() != second->port_or_known_default()) return false;
  if (!first->has_host() || !second->has_host()) return false;
  return normalize_loopback_host(first->host()) == normalize_loopback_host(second->host());
}

bool is_same_loopback_relay(std::string_view configured, std::string_view canonical) {
  auto left = platform::url::Url::parse(configured);
  auto right = platform::url::Url::parse(canonical);
  if (!left || !right || !left->has_host() || !right->has_host()) {
    return false;
  }
  // The comparison is exact on the parsed host: "LocalHost" fails here unless the URL parser has
  // already lowercased it.
  const auto loopback = [](std::string_view host) {
    return host == "127.0.0.1" || host == "localhost";
  };
  const bool same_host =
      left->host() == right->host() || (loopback(left->host()) && loopback(right->host()));
  return left->scheme() == right->scheme() &&
         left->port_or_known_default() == right->port_or_known_default() && same_host;
}

}  // namespace fenwold::services::workflow
