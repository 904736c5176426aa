/*
 * Asks the SDK where the local environment puts its relay and daemon. Each call builds a fresh
 * config that names only that environment, so no earlier result is reused, and an SDK error
 * becomes one message text.
 */
#include "services/workflow/canonical_local_endpoints.hpp"

#include <fmt/format.h>

#include "fenwold_sdk/config.hpp"

namespace fenwold::services::workflow {
namespace {

// The local environment with no explicit relays and no explicit daemon.
fenwold_sdk::config::FenwoldSdkConfig local_sdk_config() {
  return {.environment = fenwold_sdk::config::SdkEnvironment::local};
}

}  // namespace

std::expected<std::string, std::string> canonical_local_relay_url(
    std::string_view empty_list_message) {
  auto urls = local_sdk_config().resolved_relay_urls();
  if (!urls) {
    return std::unexpected(
        fmt::format("resolve canonical localhost relay url: {}", urls.error().message()));
  }
  // Must come before front(), which is undefined on an empty list; a successful resolution may
  // still hold no URLs.
  if (urls->empty()) {
    return std::unexpected(std::string(empty_list_message));
  }
  return std::move(urls->front());
}

std::expected<std::string, std::string> canonical_local_fenwoldd_url() {
  auto endpoint = local_sdk_config().resolved_fenwoldd_endpoint();
  if (!endpoint) {
    return std::unexpected(fmt::format("resolve canonical localhost fenwoldd endpoint: {}",
                                       endpoint.error().message()));
  }
  return std::move(*endpoint);
}

}  // namespace fenwold::services::workflow
