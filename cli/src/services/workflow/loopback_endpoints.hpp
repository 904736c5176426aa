#pragma once

#include <string>
#include <string_view>

// Two rules for whether a configured URL names a canonical localhost
// endpoint. They differ on purpose; do not merge them.
// - The workflow provider's report asks only whether the configuration
//   points at the local relay and daemon: it compares host and port and
//   ignores the scheme.
// - The order verifier runs only when the configured relays include the
//   very relay the worker will use, and a wss:// relay on the same port is
//   another endpoint: it compares the scheme too.
namespace fenwold::services::workflow {

// "localhost" in any ASCII case becomes "127.0.0.1"; every other host
// (::1 included) is returned unchanged.
std::string normalize_loopback_host(std::string_view host);

// The provider's scheme-blind rule: both parse, have a host and the same
// effective port, and their hosts are equal after normalize_loopback_host.
bool loopback_endpoint_matches(std::string_view a, std::string_view b);

// The order verifier's scheme-strict rule: both parse and have the same
// scheme, the same effective port and the same host, where exactly
// "127.0.0.1" and "localhost" count as one.
bool is_same_loopback_relay(std::string_view configured, std::string_view canonical);

}  // namespace fenwold::services::workflow
