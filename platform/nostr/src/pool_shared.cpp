#include "pool_shared.hpp"

#include <fmt/format.h>

#include "fenwold/platform/openssl/openssl_library.hpp"

namespace fenwold::platform::nostr {

boost::asio::ssl::context* PoolShared::tls_context() {
  if (!tls_ && tls_failure_.empty()) {
    if (auto opened = openssl::open_ssl(); !opened) {
      tls_failure_ = fmt::format("could not set up TLS: {}", opened.error().message());
      return nullptr;
    }
    try {
      auto context = std::make_unique<boost::asio::ssl::context>(
          boost::asio::ssl::context::tls_client);
      context->set_default_verify_paths();
      context->set_verify_mode(boost::asio::ssl::verify_peer);
      tls_ = std::move(context);
    } catch (const std::exception& error) {
      tls_failure_ = fmt::format("could not set up TLS: {}", error.what());
    }
  }
  return tls_.get();
}

}  // namespace fenwold::platform::nostr
