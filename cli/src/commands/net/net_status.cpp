/*
 * Builds the `net status` result from the configuration and the resolved account. Whether any
 * relay URL is configured decides the state, the session word and the reason together, and the
 * outcome is then derived from that state.
 */
#include "commands/net/net_status.hpp"

#include <string>
#include <utility>

#include "services/relay/network_actions.hpp"
#include "commands/net/net_status_view.hpp"
#include "services/account/accounts.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold::commands::net {

NetResult status(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment) {
  auto resolution = services::account::resolve_account_resolution(config, environment);
  // Must come before the view is built, because *resolution below needs a value.
  FENWOLD_TRY(resolution);
  const fenwold::config::RelayConfig& relays = config.relay;
  // With no URLs the view says unconfigured, "not_configured", count 0 and a reason; with two it
  // says configured, "not_started", count 2 and no reason.
  const bool configured = !relays.urls.empty();
  NetStatusView view{
      .state = configured ? services::relay::RelayReadiness::configured
                          : services::relay::RelayReadiness::unconfigured,
      .source = std::string(fenwold::config::source_label(relays.source)),
      .session = configured ? "not_started" : "not_configured",
      .relay_count = relays.urls.size(),
      .publish_policy = std::string(fenwold::config::to_text(relays.publish_policy)),
      .signer_mode = config.signer == fenwold::config::SignerMode::Sirl ? "sirl" : "local",
      .account_resolution = services::account::account_resolution_view(*resolution),
      .reason = configured ? std::nullopt
                           : std::optional<std::string>(
                                 "no relays are configured for this operator session"),
      .actions = services::relay::relay_actions(relays.urls.size()),
  };
  // Read the state before the next line moves the view away.
  const output::CommandOutcome outcome = outcome_of(view.state);
  return NetOutput{NetStatus{std::move(view)}, outcome};
}

}  // namespace fenwold::commands::net
