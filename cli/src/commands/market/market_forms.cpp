/*
 * Renders the `market update` answer as text: a notice when the action is unavailable, otherwise
 * what is missing and the next steps.
 */
#include "commands/market/market_family.hpp"

#include <string>

namespace fenwold::output {

Rendered AlternativeForm<commands::market::MarketUpdate>::render(
    OutputBuffer& buffer, const services::replica::SyncActionView& view) {
  if (view.state == services::replica::SyncActionState::unavailable) {
    return render_notice(buffer, "Unavailable right now", view.reason, view.actions);
  }
  std::vector<std::string> missing;
  if (view.replica_db == "missing") missing.push_back("Local market data");
  if (view.relay_count == 0) missing.push_back("Relay configuration");
  Rendered step = buffer.append("Not ready yet\n");
  // Each part is written only if the one before succeeded, so the first failure is returned.
  if (step) step = render_spaced_section(buffer, "Missing", missing);
  if (step) step = render_actions(buffer, view.actions);
  return step;
}

}  // namespace fenwold::output
