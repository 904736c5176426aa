#include "commands/relay/relay_list.hpp"

#include "commands/relay/network_actions.hpp"

namespace fenwold::commands::relay {

domain::CommandOutput list(const runtime::RuntimeConfig& config) {
  const runtime::RelayConfig& relays = config.relay;
  const bool configured = !relays.urls.empty();
  domain::RelayListView view{
      .state = configured ? domain::RelayReadiness::configured
                          : domain::RelayReadiness::unconfigured,
      .source = std::string(runtime::source_label(relays.source)),
      .publish_policy = "any",
      .count = relays.urls.size(),
      .reason = configured ? std::nullopt
                           : std::optional<std::string>(
                                 "no relays are configured for this operator session"),
      .relays = {},
      .actions = network::relay_actions(relays.urls.size()),
  };
  view.relays.reserve(relays.urls.size());
  for (const std::string& url : relays.urls) {
    view.relays.push_back({.url = url, .read = true, .write = true});
  }
  const domain::CommandOutcome outcome = outcome_of(view.state);
  return domain::CommandOutput{domain::RelayList{std::move(view)}, outcome};
}

}  // namespace fenwold::commands::relay
