/*
 * Computes the readiness summaries behind `setup` and `status`. Both resolve the account, gather
 * the local replica's status and the farm check, and start from a common `StatusView` frame. They
 * then sort items into `ready` and `needs_attention` and collect follow-up commands in `next`,
 * where order matters and duplicates are dropped. `setup` initializes the replica before gathering
 * and finally moves the frame into a `SetupView`. An error from any of these services ends the
 * command without a partial summary.
 */
#include "commands/workflow/workflow_work.hpp"

#include <algorithm>

#include "services/farm/farm_check.hpp"
#include "services/replica/replica_init.hpp"
#include "services/replica/replica_status.hpp"
#include "services/account/accounts.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold::commands::workflow {

using Farm = FarmReadinessState;

namespace {

using error::RuntimeError;

// Indexed by the enumerator's value in `role_name`, so the order has to stay that of
// `cli::SetupRole`. Words out of step would put the wrong role in the view and in the suggested
// `fenwold setup` command.
constexpr std::string_view role_names[] = {"seller", "buyer", "both"};

std::string_view role_name(cli::SetupRole role) {
  return role_names[static_cast<std::size_t>(role)];
}

// The empty check comes first because calling `front()` on an empty vector is undefined.
std::optional<std::string> first_action(const std::vector<std::string>& actions) {
  return actions.empty() ? std::nullopt : std::optional(actions.front());
}

// What both summaries are built from.
struct Inputs {
  services::account::AccountResolution resolution;
  services::replica::LocalStatusView local;
  FarmReadiness farm;
};

// Takes the resolution by value and moves it into the result, so callers read it from `Inputs`
// afterwards and not from their own moved-from variable.
std::expected<Inputs, error::RuntimeError> gather(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    services::account::AccountResolution resolution) {
  auto local = services::replica::status(config);
  FENWOLD_TRY(local);
  auto farm = inspect_farm(config, environment);
  FENWOLD_TRY(farm);
  return Inputs{std::move(resolution), std::move(*local), std::move(*farm)};
}

// The fields both views share, in a StatusView.
StatusView summary_frame(const fenwold::config::RuntimeConfig& config, const Inputs& inputs) {
  return {
      .source = std::string(workflow_source),
      .account_resolution = services::account::account_resolution_view(inputs.resolution),
      .local_state = inputs.local.state,
      .local_root = inputs.local.local_root,
      .relay_state = config.relay.urls.empty() ? services::relay::RelayReadiness::unconfigured
                                               : services::relay::RelayReadiness::configured,
      .relay_count = config.relay.urls.size(),
      .farm_state = inputs.farm.state,
  };
}

}  // namespace

// Tests run from the most basic gap upwards, and the first that applies decides the state. A farm
// with no config is `missing` even if its account is unavailable too.
std::expected<FarmReadiness, error::RuntimeError> inspect_farm(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment) {
  auto check = services::farm::check_farm(config, environment, std::nullopt);
  FENWOLD_TRY(check);
  if (!check->config_present) {
    return FarmReadiness{Farm::missing, first_action(check->actions)};
  }
  if (check->account_state != services::farm::FarmAccountState::ready) {
    return FarmReadiness{Farm::account_missing, first_action(check->actions)};
  }
  // Guards the dereference below: the check can report a config as present and still carry no
  // parsed value, which also counts as `missing`.
  if (!check->config) {
    return FarmReadiness{Farm::missing, first_action(check->actions)};
  }
  const auto& publication = check->config->publication;
  // Both the profile and the farm have to be published. With the profile published and the farm
  // not, the result is `draft` and the next command is `fenwold farm publish`.
  if (publication.profile_state == services::farm::FarmPublicationState::published &&
      publication.farm_state == services::farm::FarmPublicationState::published) {
    return FarmReadiness{Farm::published, std::nullopt};
  }
  return FarmReadiness{Farm::draft, "fenwold farm publish"};
}

void push_next(std::vector<std::string>& next, const std::optional<std::string>& command) {
  if (command && std::find(next.begin(), next.end(), *command) == next.end()) {
    next.push_back(*command);
  }
}

// Most items name the thing wanted, and the list they land in tells whether it is there: "Farm
// draft" under needs attention means there is no draft yet. Only a draft adds a command here; for
// the other states the callers choose what to suggest.
void apply_farm_attention(std::vector<std::string>& ready,
                          std::vector<std::string>& needs_attention,
                          std::vector<std::string>& next, Farm farm_state) {
  switch (farm_state) {
    case Farm::draft:
      needs_attention.emplace_back("Farm not yet published");
      push_next(next, "fenwold farm publish");
      return;
    case Farm::missing:
      needs_attention.emplace_back("Farm draft");
      return;
    case Farm::published:
      ready.emplace_back("Farm published");
      return;
    case Farm::account_missing:
      needs_attention.emplace_back("Farm draft account not available locally");
      return;
  }
}

std::expected<void, error::RuntimeError> push_unresolved_account_actions(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    std::vector<std::string>& next, std::optional<cli::SetupRole> role) {
  auto manager = services::account::account_manager(config, environment);
  FENWOLD_TRY(manager);
  auto snapshot = services::account::snapshot_from_manager(*manager);
  FENWOLD_TRY(snapshot);
  // With no accounts the only account step is to create one. Otherwise the user is shown how to
  // list them and select one, since accounts exist but none was resolved.
  if (snapshot->accounts.empty()) {
    push_next(next, "fenwold account create");
  } else {
    push_next(next, "fenwold account list");
    push_next(next, "fenwold account select <selector>");
  }
  // Comes last so that the user reruns setup after fixing the account; for the role `Both` this
  // adds `fenwold setup both`. `status` passes no role and gets only the account commands.
  if (role) {
    push_next(next, "fenwold setup " + std::string(role_name(*role)));
  }
  return {};
}

std::expected<SetupView, error::RuntimeError> setup(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    cli::SetupRole role) {
  auto resolution = services::account::resolve_account_resolution(config, environment);
  FENWOLD_TRY(resolution);
  // Has to run before `gather`, which reads the replica's status; the other way round, a first run
  // would report the state from before initialization.
  FENWOLD_TRY(services::replica::init(config));
  auto inputs = gather(config, environment, std::move(*resolution));
  FENWOLD_TRY(inputs);
  StatusView summary = summary_frame(config, *inputs);
  const bool resolved = inputs->resolution.resolved_account.has_value();
  // Only a missing account or a replica that is not ready clears this. Missing relays and an
  // unpublished farm are listed but still count as saved.
  bool saved = true;
  if (resolved) {
    summary.ready.emplace_back("Resolved account");
  } else {
    summary.needs_attention.emplace_back("Resolved account");
    if (auto pushed = push_unresolved_account_actions(config, environment, summary.next, role);
        !pushed) {
      return std::unexpected(std::move(pushed).error());
    }
    saved = false;
  }
  if (inputs->local.state == services::replica::LocalStatusState::ready) {
    summary.ready.emplace_back("Local market data");
  } else {
    summary.needs_attention.emplace_back("Local market data");
    saved = false;
  }
  // Unlike in `status`, missing relays do not change the state here. With an account and a ready
  // replica but no relays, `setup` reports `saved` while `status` reports `unconfigured`.
  const bool relays = !config.relay.urls.empty();
  (relays ? summary.ready : summary.needs_attention).emplace_back("Relay configuration");
  // Without an account, `next` keeps just the account commands and the setup rerun pushed above.
  // With one, farm steps come first, then relays or a market search, then `fenwold status`.
  if (resolved) {
    if (role != cli::SetupRole::Buyer) {
      apply_farm_attention(summary.ready, summary.needs_attention, summary.next,
                           inputs->farm.state);
      // For a draft this is the same `fenwold farm publish` already pushed above, and `push_next`
      // drops the repeat. For a missing farm or farm account it adds the first action the farm
      // check offered, if any.
      push_next(summary.next, inputs->farm.next);
    }
    // A seller gets a relay hint only when relays are missing. Buyer and both always get one
    // entry: with relays configured the market search, otherwise the relay command.
    if (role == cli::SetupRole::Seller) {
      if (!relays) push_next(summary.next, std::string(relay_command));
    } else {
      push_next(summary.next,
                std::string(relays ? "fenwold market search tomatoes" : relay_command));
    }
    push_next(summary.next, "fenwold status");
  }
  // The frame's own `state` is not carried over, as it has the status type; `saved` decides the
  // setup state instead.
  return SetupView{
      .state = saved ? SetupState::saved : SetupState::unconfigured,
      .source = std::move(summary.source),
      .role = std::string(role_name(role)),
      .account_resolution = std::move(summary.account_resolution),
      .local_state = summary.local_state,
      .local_root = std::move(summary.local_root),
      .relay_state = summary.relay_state,
      .relay_count = summary.relay_count,
      .farm_state = summary.farm_state,
      .ready = std::move(summary.ready),
      .needs_attention = std::move(summary.needs_attention),
      .next = std::move(summary.next),
  };
}

std::expected<StatusView, error::RuntimeError> status(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment) {
  auto resolution = services::account::resolve_account_resolution(config, environment);
  FENWOLD_TRY(resolution);
  auto inputs = gather(config, environment, std::move(*resolution));
  FENWOLD_TRY(inputs);
  StatusView view = summary_frame(config, *inputs);
  const bool resolved = inputs->resolution.resolved_account.has_value();
  // Starts as ready and is only ever lowered below, so one missing item among account, replica and
  // relays is enough for `unconfigured`.
  view.state = StatusState::ready;
  if (resolved) {
    view.ready.emplace_back("Resolved account");
  } else {
    view.needs_attention.emplace_back("Resolved account");
    if (auto pushed = push_unresolved_account_actions(config, environment, view.next, std::nullopt);
        !pushed) {
      return std::unexpected(std::move(pushed).error());
    }
    view.state = StatusState::unconfigured;
  }
  const bool local_ready = inputs->local.state == services::replica::LocalStatusState::ready;
  if (local_ready) {
    view.ready.emplace_back("Local market data");
  } else {
    view.needs_attention.emplace_back("Local market data");
    view.state = StatusState::unconfigured;
  }
  const bool relays = !config.relay.urls.empty();
  if (relays) {
    view.ready.emplace_back("Relay configuration");
  } else {
    view.needs_attention.emplace_back("Relay configuration");
    view.state = StatusState::unconfigured;
  }
  // The farm gets an item only once account, replica and relays are all in place, and it never
  // lowers the state. A draft yields `fenwold farm publish` and then `fenwold sell add tomatoes`;
  // a published farm yields only the latter.
  if (view.state == StatusState::ready) {
    const Farm farm_state = inputs->farm.state;
    apply_farm_attention(view.ready, view.needs_attention, view.next, farm_state);
    if (farm_state == Farm::published || farm_state == Farm::draft) {
      push_next(view.next, "fenwold sell add tomatoes");
    } else if (farm_state == Farm::missing) {
      push_next(view.next, "fenwold market search tomatoes");
    }
  } else if (resolved) {
    push_next(view.next, "fenwold setup buyer");
    push_next(view.next, "fenwold setup seller");
    // Here relays are the only gap, and running setup would not add them, so the two setup
    // commands are replaced by the relay command followed by `fenwold status`.
    if (local_ready && !relays) {
      view.next.clear();
      push_next(view.next, std::string(relay_command));
      push_next(view.next, "fenwold status");
    }
  }
  return view;
}

}  // namespace fenwold::commands::workflow
