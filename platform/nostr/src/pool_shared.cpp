/*
 * Makes the TLS client context on the first call and keeps either it or the failure text, so later
 * calls give the same result without another attempt.
 */
#include "pool_shared.hpp"

#include <fmt/format.h>

#include "fenwold/platform/http/connection_setup.hpp"

namespace fenwold::platform::nostr {

boost::asio::ssl::context* PoolShared::tls_context() {
  if (!tls_ && tls_failure_.empty()) {
    auto context = http::connection_setup::client_tls_context();
    if (context) {
      tls_ = std::move(*context);
    } else {
      tls_failure_ = fmt::format("could not set up TLS: {}", context.error());
    }
  }
  return tls_.get();
}

}  // namespace fenwold::platform::nostr
