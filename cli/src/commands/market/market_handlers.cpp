#include "commands/market/market_handlers.hpp"

#include <fmt/format.h>

#include "commands/local/replica_outcome.hpp"
#include "commands/market/find_work.hpp"
#include "commands/sync/sync_work.hpp"

namespace fenwold::commands::market {

namespace {

// The market's own next steps: look at or order the first result, or
// refresh and try the example search.
void replace_actions(domain::FindView& view) {
  if (view.state == "ready" && !view.results.empty()) {
    const std::string& key = view.results.front().product_key;
    view.actions = {fmt::format("fenwold market view {}", key),
                    fmt::format("fenwold order create --listing {}", key)};
  } else if (view.state == "empty") {
    view.actions = {"fenwold market update", "fenwold market search eggs"};
  }
}

}  // namespace

DispatchResult find(const runtime::RuntimeConfig& config, const cli::FindArgs& args) {
  auto view = runtime::find::search(config, args);
  if (!view) {
    return std::unexpected(std::move(view).error());
  }
  const domain::CommandOutcome outcome = replica_outcome(view->state);
  return domain::CommandOutput{.result = domain::Find{std::move(*view)}, .outcome = outcome};
}

DispatchResult search(const runtime::RuntimeConfig& config, const cli::FindArgs& args) {
  auto view = runtime::find::search(config, args);
  if (!view) {
    return std::unexpected(std::move(view).error());
  }
  replace_actions(*view);
  const domain::CommandOutcome outcome = replica_outcome(view->state);
  return domain::CommandOutput{.result = domain::MarketSearch{std::move(*view)},
                               .outcome = outcome};
}

DispatchResult update(const runtime::RuntimeConfig& config) {
  auto view = runtime::sync::narrowed_action(
      config, "pull", "relay ingest is not wired into `fenwold sync pull` yet");
  if (!view) {
    return std::unexpected(std::move(view).error());
  }
  const domain::CommandOutcome outcome = replica_outcome(view->state);
  return domain::CommandOutput{.result = domain::MarketUpdate{std::move(*view)},
                               .outcome = outcome};
}

DispatchResult dispatch_market(const cli::Command& command, const cli::MarketArgs& args,
                               const runtime::RuntimeConfig& config) {
  if (const auto* chosen = std::get_if<cli::MarketCommand::Search>(&args.command.value)) {
    return search(config, chosen->args);
  }
  if (std::holds_alternative<cli::MarketCommand::Update>(args.command.value)) {
    return update(config);
  }
  return std::unexpected(
      domain::RuntimeError::not_implemented(fmt::format("`{}`", command.display_name())));
}

}  // namespace fenwold::commands::market
