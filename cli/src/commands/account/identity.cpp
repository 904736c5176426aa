#include "commands/account/identity.hpp"

#include <string>
#include <utility>
#include <vector>

#include "commands/account/accounts.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold::commands::identity {
namespace {

namespace accounts = runtime::accounts;
using domain::RuntimeError;

constexpr std::string_view store_source = "shared account store · local first";
constexpr std::string_view migrated_source = "legacy shared identity import · local first";
constexpr std::string_view import_source = "shared account store · watch-only import";

std::vector<std::string> follow_up_account_actions(std::size_t remaining) {
  if (remaining > 0) {
    return {"fenwold account list", "fenwold account select <selector>"};
  }
  return {"fenwold account create", "fenwold account import <path>"};
}

domain::IdentityPublicView public_view(const accounts::AccountRecordView& account) {
  return domain::IdentityPublicView::from_public_identity(account.record.public_identity);
}

}  // namespace

std::expected<domain::AccountNewView, RuntimeError> init(const RuntimeConfig& config,
                                                         const Environment& environment) {
  auto created = accounts::create_or_migrate_default_account(config, environment);
  FENWOLD_TRY(created);
  return domain::AccountNewView{
      .state = created->migrated ? domain::AccountNewState::migrated
                                : domain::AccountNewState::created,
      .source = std::string(created->migrated ? migrated_source : store_source),
      .account = accounts::summary_of(created->account),
      .public_identity = public_view(created->account),
      .actions = {"fenwold account whoami", "fenwold account ls"},
  };
}

std::expected<domain::AccountImportView, RuntimeError> import(
    const RuntimeConfig& config, const Environment& environment,
    const std::filesystem::path& path, bool make_default) {
  auto imported = accounts::import_public_identity(config, environment, path, make_default);
  FENWOLD_TRY(imported);
  std::vector<std::string> actions =
      imported->is_default
          ? std::vector<std::string>{"fenwold account view", "fenwold account list"}
          : follow_up_account_actions(1);
  return domain::AccountImportView{
      .state = domain::AccountNewState::imported,
      .source = std::string(import_source),
      .account = accounts::summary_of(*imported),
      .public_identity = public_view(*imported),
      .actions = std::move(actions),
  };
}

std::expected<domain::CommandOutput, RuntimeError> show(const RuntimeConfig& config,
                                                        const Environment& environment) {
  auto manager = accounts::account_manager(config, environment);
  FENWOLD_TRY(manager);
  auto snapshot = accounts::snapshot_from_manager(*manager);
  FENWOLD_TRY(snapshot);
  auto resolution = accounts::resolve_account_resolution(config, *manager, *snapshot);
  FENWOLD_TRY(resolution);
  domain::AccountWhoamiView view{
      .state = domain::AccountWhoamiState::ready,
      .source = std::string(store_source),
      .reason = std::nullopt,
      .account_resolution = accounts::account_resolution_view(*resolution),
      .public_identity = std::nullopt,
      .actions = {},
  };
  if (resolution->resolved_account) {
    view.public_identity = public_view(*resolution->resolved_account);
  } else {
    view.state = domain::AccountWhoamiState::unconfigured;
    view.reason = accounts::unresolved_account_reason(config, *snapshot);
    view.actions = follow_up_account_actions(snapshot->accounts.size());
  }
  const domain::CommandOutcome outcome = outcome_of(view.state);
  return domain::CommandOutput{domain::AccountView{std::move(view)}, outcome};
}

std::expected<domain::CommandOutput, RuntimeError> list(const RuntimeConfig& config,
                                                        const Environment& environment) {
  auto manager = accounts::account_manager(config, environment);
  FENWOLD_TRY(manager);
  auto snapshot = accounts::snapshot_from_manager(*manager);
  FENWOLD_TRY(snapshot);
  domain::AccountListView view{
      .source = std::string(store_source),
      .count = snapshot->accounts.size(),
      .accounts = {},
      .actions = {},
  };
  for (const auto& account : snapshot->accounts) {
    view.accounts.push_back(accounts::summary_of(account));
  }
  if (view.accounts.empty()) {
    view.actions = follow_up_account_actions(0);
  }
  return domain::CommandOutput{domain::AccountList{std::move(view)},
                               domain::CommandOutcome::Success};
}

std::expected<domain::AccountUseView, RuntimeError> use_account(const RuntimeConfig& config,
                                                                const Environment& environment,
                                                                std::string_view selector) {
  auto selected = accounts::select_account(config, environment, selector);
  FENWOLD_TRY(selected);
  return domain::AccountUseView{
      .state = domain::AccountUseState::default_account,
      .source = std::string(store_source),
      .default_account_id = selected->record.account_id.as_str(),
      .account = accounts::summary_of(*selected),
  };
}

std::expected<domain::AccountClearDefaultView, RuntimeError> clear_default(
    const RuntimeConfig& config, const Environment& environment) {
  auto cleared = accounts::clear_default_account(config, environment);
  FENWOLD_TRY(cleared);
  domain::AccountClearDefaultView view{
      .state = cleared->previous_default ? domain::AccountClearDefaultState::cleared
                                         : domain::AccountClearDefaultState::already_clear,
      .source = std::string(store_source),
      .cleared_account = std::nullopt,
      .remaining_account_count = cleared->account_count,
      .actions = follow_up_account_actions(cleared->account_count),
  };
  if (cleared->previous_default) {
    view.cleared_account = accounts::summary_of(*cleared->previous_default);
  }
  return view;
}

std::expected<domain::AccountRemoveView, RuntimeError> remove(const RuntimeConfig& config,
                                                              const Environment& environment,
                                                              std::string_view selector) {
  auto removed = accounts::remove_account(config, environment, selector);
  FENWOLD_TRY(removed);
  return domain::AccountRemoveView{
      .state = domain::AccountRemoveState::removed,
      .source = std::string(store_source),
      .removed_account = accounts::summary_of(removed->account),
      .default_cleared = removed->default_cleared,
      .remaining_account_count = removed->remaining_count,
      .actions = removed->default_cleared ? follow_up_account_actions(removed->remaining_count)
                                          : std::vector<std::string>{},
  };
}

}  // namespace fenwold::commands::identity
