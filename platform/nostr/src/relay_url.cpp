#include "fenwold/platform/nostr/relay_url.hpp"

#include <fmt/format.h>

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
  relay.text_ = url->serialization();
  relay.secure_ = url->scheme() == "wss";
  std::string_view host = url->host();
  relay.host_header_ = std::string(host);
  if (url->port()) {
    relay.host_header_ += fmt::format(":{}", *url->port());
  }
  if (host.starts_with('[') && host.ends_with(']')) {
    host = host.substr(1, host.size() - 2);
  }
  relay.host_ = std::string(host);
  relay.port_ = *url->port_or_known_default();
  relay.target_ = url->path();
  if (const auto query = url->query()) {
    relay.target_ += fmt::format("?{}", *query);
  }
  return relay;
}

}  // namespace fenwold::platform::nostr
