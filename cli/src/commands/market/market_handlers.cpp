#include "commands/market/market_handlers.hpp"

#include <fmt/format.h>

#include "commands/listing/listing_get_work.hpp"
#include "commands/market/find_work.hpp"
#include "commands/output_of.hpp"
#include "commands/sync/sync_work.hpp"

namespace fenwold::commands::market {

namespace {

// The market's own next steps: look at or order the first result, or
// refresh and try the example search.
void replace_actions(domain::FindView& view) {
  switch (view.state) {
    case domain::FindState::ready:
      if (!view.results.empty()) {
        const std::string& key = view.results.front().product_key;
        view.actions = {fmt::format("fenwold market view {}", key),
                        fmt::format("fenwold order create --listing {}", key)};
      }
      return;
    case domain::FindState::empty:
      view.actions = {"fenwold market update", "fenwold market search eggs"};
      return;
    case domain::FindState::unconfigured:
      return;
  }
}

// Set up the replica, try the example search, or order what was found.
void replace_actions(domain::ListingGetView& view) {
  switch (view.state) {
    case domain::ListingGetState::unconfigured:
      view.actions = {"fenwold local init", "fenwold market update"};
      return;
    case domain::ListingGetState::missing:
      view.actions = {"fenwold market search tomatoes", "fenwold market update"};
      return;
    case domain::ListingGetState::ready:
      view.actions = {fmt::format("fenwold order create --listing {}",
                                  view.product_key.value_or(view.lookup))};
      return;
  }
}

// The example relay of the relay hint: the form of a relay address.
constexpr std::string_view relay_hint = "fenwold relay list --relay wss://relay.example.com";

// What refreshing the replica needs first, or where to look when the
// daemon is not there.
void replace_actions(domain::SyncActionView& view) {
  if (view.state == domain::SyncActionState::unavailable) {
    view.actions = {"fenwold rpc status", "fenwold runtime status fenwoldd", "fenwold sync status"};
    return;
  }
  std::vector<std::string> actions;
  if (view.replica_db == "missing") actions.emplace_back("fenwold local init");
  if (view.relay_count == 0) actions.emplace_back(relay_hint);
  if (!actions.empty()) view.actions = std::move(actions);
}

// The market's result: the view with the market's own next steps, its
// outcome read off the replica's state, or the work's error.
template <class Alternative, class View>
DispatchResult market_output(std::expected<View, domain::RuntimeError> view) {
  if (view) {
    replace_actions(*view);
  }
  return output_of<Alternative>(std::move(view));
}

}  // namespace

DispatchResult find(const runtime::RuntimeConfig& config,
                    const fenwold::runtime::Environment& environment, const cli::FindArgs& args) {
  return output_of<domain::Find>(runtime::find::search(config, environment.clock(), args));
}

DispatchResult search(const runtime::RuntimeConfig& config,
                      const fenwold::runtime::Environment& environment,
                      const cli::FindArgs& args) {
  return market_output<domain::MarketSearch>(
      runtime::find::search(config, environment.clock(), args));
}

DispatchResult update(const runtime::RuntimeConfig& config,
                      const fenwold::runtime::Environment& environment) {
  return market_output<domain::MarketUpdate>(runtime::sync::narrowed_action(
      config, environment.clock(), "pull",
      "relay ingest is not wired into `fenwold sync pull` yet"));
}

DispatchResult view(const runtime::RuntimeConfig& config,
                    const fenwold::runtime::Environment& environment,
                    const cli::RecordKeyArgs& args) {
  return market_output<domain::MarketView>(
      runtime::listing::get(config, environment.clock(), args.key));
}

DispatchResult dispatch_market(const cli::MarketArgs& args, const runtime::RuntimeConfig& config,
                               const fenwold::runtime::Environment& environment) {
  if (const auto* chosen = std::get_if<cli::MarketCommand::Search>(&args.command.value)) {
    return search(config, environment, chosen->args);
  }
  if (const auto* chosen = std::get_if<cli::MarketCommand::View>(&args.command.value)) {
    return view(config, environment, chosen->args);
  }
  return update(config, environment);
}

}  // namespace fenwold::commands::market
