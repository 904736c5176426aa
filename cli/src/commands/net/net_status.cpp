#include "commands/net/net_status.hpp"

#include <string>
#include <utility>

#include "commands/relay/network_actions.hpp"
#include "commands/net/net_status_view.hpp"
#include "commands/account/accounts.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold::commands::net {

std::expected<domain::CommandOutput, domain::RuntimeError> status(
    const runtime::RuntimeConfig& config, const runtime::Environment& environment) {
  auto resolution = runtime::accounts::resolve_account_resolution(config, environment);
  FENWOLD_TRY(resolution);
  const runtime::RelayConfig& relays = config.relay;
  const bool configured = !relays.urls.empty();
  domain::NetStatusView view{
      .state = configured ? domain::RelayReadiness::configured
                          : domain::RelayReadiness::unconfigured,
      .source = std::string(runtime::source_label(relays.source)),
      .session = configured ? "not_started" : "not_configured",
      .relay_count = relays.urls.size(),
      .publish_policy = std::string(runtime::to_text(relays.publish_policy)),
      .signer_mode = config.signer == runtime::SignerMode::Sirl ? "sirl" : "local",
      .account_resolution = runtime::accounts::account_resolution_view(*resolution),
      .reason = configured ? std::nullopt
                           : std::optional<std::string>(
                                 "no relays are configured for this operator session"),
      .actions = network::relay_actions(relays.urls.size()),
  };
  const domain::CommandOutcome outcome = outcome_of(view.state);
  return domain::CommandOutput{domain::NetStatus{std::move(view)}, outcome};
}

}  // namespace fenwold::commands::net
