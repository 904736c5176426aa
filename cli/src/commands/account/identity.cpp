/*
 * Carries out the account commands by calling the account services and turning their answers into
 * views. Each function makes its service calls first, leaves through `FENWOLD_TRY` if one fails,
 * and only then builds the view, so no partly filled view is returned. Most functions return just
 * the view and leave the outcome to the dispatcher; `show` and `list` return a finished
 * `AccountResult`. Suggested next commands depend on how many accounts are left.
 */
#include "commands/account/identity.hpp"

#include <string>
#include <utility>
#include <vector>

#include "services/account/accounts.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold::commands::account {
namespace {

using error::RuntimeError;

// These texts fill the `source` field of the views and so appear in the JSON output; changing the
// wording changes that output.
constexpr std::string_view store_source = "shared account store · local first";
constexpr std::string_view migrated_source = "legacy shared identity import · local first";
constexpr std::string_view import_source = "shared account store · watch-only import";

// Picks commands that can work in the current situation. With 2 accounts left it suggests listing
// and selecting; with 0 there is nothing to select, so it suggests creating or importing.
std::vector<std::string> follow_up_account_actions(std::size_t remaining) {
  if (remaining > 0) {
    return {"fenwold account list", "fenwold account select <selector>"};
  }
  return {"fenwold account create", "fenwold account import <path>"};
}

// Builds the view from the record's public identity alone, so no other part of the record enters
// it.
services::account::IdentityPublicView public_view(
    const services::account::AccountRecordView& account) {
  return services::account::IdentityPublicView::from_public_identity(
      account.record.public_identity);
}

}  // namespace

// One service call either creates an account or migrates an existing identity, and its `migrated`
// flag decides both the state and the source text, which keeps them consistent.
std::expected<AccountNewView, error::RuntimeError> init(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment) {
  auto created = services::account::create_or_migrate_default_account(config, environment);
  // Has to come before the first `created->`, since reading the value of a failed result is
  // undefined. The same order holds in the functions below.
  FENWOLD_TRY(created);
  return AccountNewView{
      .state = created->migrated ? AccountNewState::migrated : AccountNewState::created,
      .source = std::string(created->migrated ? migrated_source : store_source),
      .account = services::account::summary_of(created->account),
      .public_identity = public_view(created->account),
      .actions = {"fenwold account whoami", "fenwold account ls"},
  };
}

// The next steps follow `is_default` of the stored account, not the `make_default` request. If the
// account is not the default, the user is pointed to list and select.
std::expected<AccountImportView, error::RuntimeError> import(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const std::filesystem::path& path, bool make_default) {
  auto imported =
      services::account::import_public_identity(config, environment, path, make_default);
  FENWOLD_TRY(imported);
  std::vector<std::string> actions =
      imported->is_default
          ? std::vector<std::string>{"fenwold account view", "fenwold account list"}
          : follow_up_account_actions(1);
  return AccountImportView{
      .state = AccountNewState::imported,
      .source = std::string(import_source),
      .account = services::account::summary_of(*imported),
      .public_identity = public_view(*imported),
      .actions = std::move(actions),
  };
}

// Works in three dependent steps: open the manager, take a snapshot from it, then resolve the
// account against both. Failure of a step is an error, whereas a resolution without an account is
// a valid result.
AccountResult show(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment) {
  auto manager = services::account::account_manager(config, environment);
  FENWOLD_TRY(manager);
  auto snapshot = services::account::snapshot_from_manager(*manager);
  FENWOLD_TRY(snapshot);
  auto resolution = services::account::resolve_account_resolution(config, *manager, *snapshot);
  FENWOLD_TRY(resolution);
  // Starts as ready and is turned into unconfigured below, so the fields that differ between the
  // two states are set in one place.
  AccountWhoamiView view{
      .state = AccountWhoamiState::ready,
      .source = std::string(store_source),
      .reason = std::nullopt,
      .account_resolution = services::account::account_resolution_view(*resolution),
      .public_identity = std::nullopt,
      .actions = {},
  };
  if (resolution->resolved_account) {
    view.public_identity = public_view(*resolution->resolved_account);
  } else {
    view.state = AccountWhoamiState::unconfigured;
    view.reason = services::account::unresolved_account_reason(config, *snapshot);
    // With 3 stored accounts but none resolved, the user is told to list and select; with none
    // stored, to create or import.
    view.actions = follow_up_account_actions(snapshot->accounts.size());
  }
  // Taken before the view is moved on the next line, so the outcome does not depend on a
  // moved-from object.
  const output::CommandOutcome outcome = outcome_of(view.state);
  return AccountOutput{AccountView{std::move(view)}, outcome};
}

// An empty store is a success too; it differs only in its suggested actions.
AccountResult list(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment) {
  auto manager = services::account::account_manager(config, environment);
  FENWOLD_TRY(manager);
  auto snapshot = services::account::listing_snapshot_from_manager(*manager);
  FENWOLD_TRY(snapshot);
  AccountListView view{
      .source = std::string(store_source),
      .count = snapshot->accounts.size(),
      .accounts = {},
      .actions = {},
  };
  for (const auto& account : snapshot->accounts) {
    view.accounts.push_back(services::account::summary_of(account));
  }
  if (view.accounts.empty()) {
    view.actions = follow_up_account_actions(0);
  }
  return AccountOutput{AccountList{std::move(view)}, output::CommandOutcome::Success};
}

// An error from the selection is passed on unchanged, so a view is returned only for an account
// that was selected.
std::expected<AccountUseView, error::RuntimeError> use_account(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    std::string_view selector) {
  auto selected = services::account::select_account(config, environment, selector);
  FENWOLD_TRY(selected);
  return AccountUseView{
      .state = AccountUseState::default_account,
      .source = std::string(store_source),
      .default_account_id = selected->record.account_id.as_str(),
      .account = services::account::summary_of(*selected),
  };
}

// The presence of `previous_default` drives both the state and `cleared_account`, so the two
// agree. With no default set, the call still succeeds as `already_clear`, with the count and
// actions filled in.
std::expected<AccountClearDefaultView, error::RuntimeError> clear_default(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment) {
  auto cleared = services::account::clear_default_account(config, environment);
  FENWOLD_TRY(cleared);
  AccountClearDefaultView view{
      .state = cleared->previous_default ? AccountClearDefaultState::cleared
                                         : AccountClearDefaultState::already_clear,
      .source = std::string(store_source),
      .cleared_account = std::nullopt,
      .remaining_account_count = cleared->account_count,
      .actions = follow_up_account_actions(cleared->account_count),
  };
  if (cleared->previous_default) {
    view.cleared_account = services::account::summary_of(*cleared->previous_default);
  }
  return view;
}

// Actions are suggested only if the default was lost. Removing the default with 2 accounts left
// suggests list and select, with 0 left create and import; removing any other account gives an
// empty list.
std::expected<AccountRemoveView, error::RuntimeError> remove(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    std::string_view selector) {
  auto removed = services::account::remove_account(config, environment, selector);
  FENWOLD_TRY(removed);
  return AccountRemoveView{
      .state = AccountRemoveState::removed,
      .source = std::string(store_source),
      .removed_account = services::account::summary_of(removed->account),
      .default_cleared = removed->default_cleared,
      .remaining_account_count = removed->remaining_count,
      .actions = removed->default_cleared ? follow_up_account_actions(removed->remaining_count)
                                          : std::vector<std::string>{},
  };
}

}  // namespace fenwold::commands::account
