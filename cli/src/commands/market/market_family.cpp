#include "commands/market/market_family.hpp"

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/market/find_results_writer.hpp"
#include "commands/market/find_work.hpp"
#include "commands/output_of.hpp"
#include "commands/subcommands.hpp"
#include "services/replica/sync_snapshot.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "output/output_writer.hpp"
#include "services/listing/listing_get_work.hpp"
#include "output/suggested_command.hpp"

// `find` and the `market` commands. The market's commands answer as the
// work they share with `find`, `sync pull` and `listing get` does, with
// the market's own next steps.
namespace fenwold::commands::market {

namespace {

// The market's own next steps: look at or order the first result, or
// refresh and try the example search.
void replace_actions(FindView& view) {
  switch (view.state) {
    case FindState::ready:
      if (!view.results.empty()) {
        const std::string& key = view.results.front().product_key;
        view.actions = {output::suggested_command("fenwold market view", {key}),
                        output::suggested_command("fenwold order create --listing", {key})};
      }
      return;
    case FindState::empty:
      view.actions = {"fenwold market update", "fenwold market search eggs"};
      return;
    case FindState::unconfigured:
      set_search_next_steps(view);
      return;
  }
}

// Set up the replica, try the example search, or order what was found.
void replace_actions(services::listing::ListingGetView& view) {
  switch (view.state) {
    case services::listing::ListingGetState::unconfigured:
      view.actions = {"fenwold local init", "fenwold market update"};
      return;
    case services::listing::ListingGetState::missing:
      view.actions = {"fenwold market search tomatoes", "fenwold market update"};
      return;
    case services::listing::ListingGetState::ready:
      view.actions = {
          output::suggested_command("fenwold order create --listing",
                                    {view.product_key.value_or(view.lookup)})};
      return;
  }
}

// The example relay of the relay hint: the form of a relay address.
constexpr std::string_view relay_hint = "fenwold relay list --relay wss://relay.example.com";

// What refreshing the replica needs first, or where to look when the
// daemon is not there.
void replace_actions(services::replica::SyncActionView& view) {
  if (view.state == services::replica::SyncActionState::unavailable) {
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
MarketResult market_output(std::expected<View, error::RuntimeError> view) {
  if (view) {
    replace_actions(*view);
  }
  return output_of<Alternative>(std::move(view));
}

// The search, its results written by the sink of the configured output.
std::expected<FindView, error::RuntimeError> search_for_output(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const cli::FindArgs& args) {
  FindResultsWriter results(config.output, output::standard_output());
  return search(config, environment.clock(), args, results);
}

}  // namespace

FindCommandResult find(const fenwold::config::RuntimeConfig& config,
                       const fenwold::config::Environment& environment, const cli::FindArgs& args) {
  auto view = search_for_output(config, environment, args);
  if (view) {
    set_search_next_steps(*view);
  }
  return output_of<Find>(std::move(view));
}

MarketResult run_search(const fenwold::config::RuntimeConfig& config,
                        const fenwold::config::Environment& environment,
                        const cli::FindArgs& args) {
  return market_output<MarketSearch>(search_for_output(config, environment, args));
}

MarketResult update(const fenwold::config::RuntimeConfig& config,
                    const fenwold::config::Environment& environment) {
  return market_output<MarketUpdate>(
      services::replica::narrowed_action(config, environment.clock(), "pull",
                                         "relay ingest is not wired into `fenwold sync pull` yet"));
}

namespace {

FindCommandResult run_find(const cli::FindArgs& args, const RunContext& context) {
  return find(context.config, context.environment, args);
}

MarketResult run_update(const RunContext& context) {
  return update(context.config, context.environment);
}

MarketResult run_market_search(const cli::FindArgs& args, const RunContext& context) {
  return run_search(context.config, context.environment, args);
}

// `market view`: the replica lookup of `listing get` with the market's
// next steps.
MarketResult run_view(const cli::RecordKeyArgs& args, const RunContext& context) {
  return market_output<MarketView>(
      services::listing::get(context.config, context.environment.clock(), args.key));
}

constexpr std::string_view examples =
    "Examples:\n"
    "  fenwold market update\n"
    "  fenwold market search tomatoes\n"
    "  fenwold market view sf-tomatoes\n"
    "\n"
    "Compatibility paths: `sync pull`, `find`, and `listing get` remain "
    "available.\n";

constexpr Subcommand<MarketCommand, MarketResult> subcommands[] = {
    leaf<MarketCommand::Update, run_update>({.word = "update",
                                             .about = "Update local market data",
                                             .traits = without_dry_run}),
    leaf<MarketCommand::Search, run_market_search, records::find_args>(
        {.word = "search", .about = "Search listings in local market data", .traits = item_list}),
    leaf<MarketCommand::View, run_view, records::record_key_args>(
        {.word = "view", .about = "View one published listing"}),
};

constexpr Declaration market{.word = "market",
                             .about = "Update local market data and search listings",
                             .after_help = examples,
                             .section = cli::HelpSection::Buying};

constexpr Declaration find_command{.word = "find",
                                   .about = "Advanced search command",
                                   .traits = item_list,
                                   .section = cli::HelpSection::Advanced};

}  // namespace

constinit const Family<cli::FindArgs, FindCommandResults> find_family =
    family_leaf<cli::FindArgs, find_command, run_find, records::find_args>();

constinit const Family<MarketArgs, MarketResults> market_family =
    family_group<MarketArgs, market, subcommands>();

}  // namespace fenwold::commands::market
