#include "commands/market/market_handlers.hpp"

#include <fmt/format.h>

#include "commands/listing/listing_get_work.hpp"
#include "commands/market/find_work.hpp"
#include "commands/market/market_family.hpp"
#include "commands/output_of.hpp"
#include "commands/sync/sync_work.hpp"

namespace fenwold::commands::market {

namespace {

// The market's own next steps: look at or order the first result, or
// refresh and try the example search.
void replace_actions(FindView& view) {
  switch (view.state) {
    case FindState::ready:
      if (!view.results.empty()) {
        const std::string& key = view.results.front().product_key;
        view.actions = {fmt::format("fenwold market view {}", key),
                        fmt::format("fenwold order create --listing {}", key)};
      }
      return;
    case FindState::empty:
      view.actions = {"fenwold market update", "fenwold market search eggs"};
      return;
    case FindState::unconfigured:
      return;
  }
}

// Set up the replica, try the example search, or order what was found.
void replace_actions(commands::listing::ListingGetView& view) {
  switch (view.state) {
    case commands::listing::ListingGetState::unconfigured:
      view.actions = {"fenwold local init", "fenwold market update"};
      return;
    case commands::listing::ListingGetState::missing:
      view.actions = {"fenwold market search tomatoes", "fenwold market update"};
      return;
    case commands::listing::ListingGetState::ready:
      view.actions = {fmt::format("fenwold order create --listing {}",
                                  view.product_key.value_or(view.lookup))};
      return;
  }
}

// The example relay of the relay hint: the form of a relay address.
constexpr std::string_view relay_hint = "fenwold relay list --relay wss://relay.example.com";

// What refreshing the replica needs first, or where to look when the
// daemon is not there.
void replace_actions(commands::sync::SyncActionView& view) {
  if (view.state == commands::sync::SyncActionState::unavailable) {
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
MarketResult market_output(std::expected<View, output::RuntimeError> view) {
  if (view) {
    replace_actions(*view);
  }
  return output_of<Alternative>(std::move(view));
}

// `market view`: the replica lookup of `listing get` with the market's
// next steps.
MarketResult view(const fenwold::config::RuntimeConfig& config,
                  const fenwold::config::Environment& environment,
                  const cli::RecordKeyArgs& args) {
  return market_output<MarketView>(commands::listing::get(config, environment.clock(), args.key));
}

}  // namespace

FindCommandResult find(const fenwold::config::RuntimeConfig& config,
                       const fenwold::config::Environment& environment,
                       const cli::FindArgs& args) {
  return output_of<Find>(search(config, environment.clock(), args));
}

FindCommandResult FindFamily::run(const cli::FindArgs& args, const RunContext& context) {
  return find(context.config, context.environment, args);
}

MarketResult run_search(const fenwold::config::RuntimeConfig& config,
                        const fenwold::config::Environment& environment,
                        const cli::FindArgs& args) {
  return market_output<MarketSearch>(search(config, environment.clock(), args));
}

MarketResult update(const fenwold::config::RuntimeConfig& config,
                    const fenwold::config::Environment& environment) {
  return market_output<MarketUpdate>(
      commands::sync::narrowed_action(config, environment.clock(), "pull",
                                      "relay ingest is not wired into `fenwold sync pull` yet"));
}

MarketResult MarketFamily::run(const MarketArgs& args, const RunContext& context) {
  const fenwold::config::RuntimeConfig& config = context.config;
  const fenwold::config::Environment& environment = context.environment;
  struct Subcommand {
    const fenwold::config::RuntimeConfig& config;
    const fenwold::config::Environment& environment;

    MarketResult operator()(const MarketCommand::Update&) const {
      return update(config, environment);
    }
    MarketResult operator()(const MarketCommand::Search& search) const {
      return run_search(config, environment, search.args);
    }
    MarketResult operator()(const MarketCommand::View& chosen) const {
      return view(config, environment, chosen.args);
    }
  };
  return std::visit(Subcommand{config, environment}, args.command.value);
}

}  // namespace fenwold::commands::market
