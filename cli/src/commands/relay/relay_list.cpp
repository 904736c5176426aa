/*
 * Builds the `relay list` result from configuration alone: whether the URL list is empty decides
 * the state and reason, the state then decides the outcome, and view and outcome are returned
 * together.
 */
#include "commands/relay/relay_list.hpp"

#include "fenwold/platform/http/display_url.hpp"
#include "services/relay/network_actions.hpp"

namespace fenwold::commands::relay {

RelayOutput list(const fenwold::config::RuntimeConfig& config) {
  const fenwold::config::RelayConfig& relays = config.relay;
  const bool configured = !relays.urls.empty();
  RelayListView view{
      .state = configured ? services::relay::RelayReadiness::configured
                          : services::relay::RelayReadiness::unconfigured,
      .source = std::string(fenwold::config::source_label(relays.source)),
      .publish_policy = "any",
      .count = relays.urls.size(),
      .reason = configured ? std::nullopt
                           : std::optional<std::string>(
                                 "no relays are configured for this operator session"),
      .relays = {},
      .actions = services::relay::relay_actions(relays.urls.size()),
  };
  view.relays.reserve(relays.urls.size());
  for (const std::string& url : relays.urls) {
    // Entries keep the configured order and duplicates, so `count` equals the number of entries.
    // Both flags are constants, not read from the configuration.
    view.relays.push_back(
        {.url = platform::http::display_url(url), .read = true, .write = true});
  }
  // Must come before the return, which moves the view away.
  const output::CommandOutcome outcome = outcome_of(view.state);
  return RelayOutput{RelayList{std::move(view)}, outcome};
}

}  // namespace fenwold::commands::relay
