/*
 * Turns text into a RelayUrl by way of the general URL parser, refusing schemes other than ws and
 * wss and splitting out the host, port, Host header and target.
 */
#include "fenwold/platform/nostr/relay_url.hpp"

#include <fmt/format.h>

#include "fenwold/platform/http/endpoint.hpp"
#include "fenwold/platform/url/url.hpp"

namespace fenwold::platform::nostr {

std::string RelayUrlError::message() const {
  return fmt::format("invalid relay URL: {}", reason_);
}

std::expected<RelayUrl, RelayUrlError> RelayUrl::parse(std::string_view text) {
  const auto url = url::Url::parse(text);
  if (!url) {
    return std::unexpected(RelayUrlError(url.error().message()));
  }
  if (url->scheme() != "ws" && url->scheme() != "wss") {
    return std::unexpected(RelayUrlError("the scheme must be ws or wss"));
  }
  RelayUrl relay;
  // The kept text is the parser's serialization, not the caller's own spelling, so two spellings
  // the parser normalises alike give the same text.
  relay.text_ = url->serialization();
  relay.secure_ = url->scheme() == "wss";
  http::Endpoint endpoint = http::endpoint_of(*url);
  relay.host_ = std::move(endpoint.host);
  relay.port_ = endpoint.port;
  relay.host_header_ = std::move(endpoint.host_header);
  relay.target_ = std::move(endpoint.target);
  return relay;
}

}  // namespace fenwold::platform::nostr
