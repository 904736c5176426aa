/*
 * Judges whether a stored farm draft can be published and pairs the verdict with the commands that
 * move it forward. Scope, path, draft and account are looked up in turn, and a failed lookup is
 * returned as an error, while an absent draft or account gives an ordinary unconfigured view. That
 * view starts out unconfigured, and only the last branch, reached once the account, the required
 * fields and the publish check all pass, turns it ready.
 */
#include <fmt/format.h>

#include <algorithm>

#include "commands/farm/farm_draft.hpp"
#include "commands/farm/farm_publish_parts.hpp"
#include "commands/farm/farm_work.hpp"
#include "fenwold/platform/result/try.hpp"

// `farm check`: whether the draft can be published, and what fixes it.
namespace fenwold::commands::farm {

using services::farm::config_path;
using services::farm::FarmMissingField;
using services::farm::load;
using services::farm::missing_fields;
using services::farm::resolve_scope;
using services::farm::to_string;

using output::RuntimeError;

std::expected<FarmStatusView, output::RuntimeError> status(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    std::optional<cli::FarmScope> scope) {
  auto resolved = resolve_scope(config.paths, config_scope(scope));
  FENWOLD_TRY(resolved);
  auto path = config_path(config.paths, *resolved);
  FENWOLD_TRY(path);
  auto draft = load(config.paths, *resolved);
  FENWOLD_TRY(draft);

  FarmStatusView view{
      .state = FarmStatusState::unconfigured,
      .source = std::string(farm_config_source),
      .scope = std::string(to_string(*resolved)),
      .path = path->string(),
  };
  // A successful load can still hold no draft. The account is not looked up in that case, so its
  // state is not_checked rather than missing.
  if (!*draft) {
    view.account_state = FarmAccountState::not_checked;
    view.listing_defaults_state = FarmListingDefaultsState::missing;
    view.missing = {"Farm draft"};
    view.reason = fmt::format("no farm config found at {}", path->string());
    view.actions = {"fenwold farm init"};
    return view;
  }
  const auto& loaded = **draft;
  const auto& document = loaded.document;
  auto account = configured_account(config, environment, document.selection.account);
  FENWOLD_TRY(account);
  const auto gaps = missing_fields(document);
  // Just these two gaps count as missing listing defaults; another gap leaves the defaults ready
  // but still blocks readiness below.
  const bool defaults_missing = std::any_of(gaps.begin(), gaps.end(), [](FarmMissingField gap) {
    return gap == FarmMissingField::PrimaryLocation || gap == FarmMissingField::DeliveryMethod;
  });

  // From here the loaded draft's own scope and path replace the resolved ones.
  view.scope = std::string(to_string(loaded.scope));
  view.path = loaded.path.string();
  view.config_present = true;
  view.config_valid = true;
  view.account_state = *account ? FarmAccountState::ready : FarmAccountState::missing;
  view.listing_defaults_state =
      defaults_missing ? FarmListingDefaultsState::missing : FarmListingDefaultsState::ready;
  std::optional<std::string> pubkey;
  if (*account) {
    pubkey = (*account)->record.public_identity.public_key_hex;
  }
  view.config = summary_view(loaded.scope, view.path, document, std::move(pubkey));
  // One obstacle is reported at a time, account first: with no account and two gaps, `missing`
  // lists the account alone.
  if (!*account) {
    view.reason = fmt::format("farm config account `{}` is not present in the local account store",
                              document.selection.account);
    view.missing = {"Selected account"};
    view.actions = {"fenwold account create"};
  } else if (!gaps.empty()) {
    view.reason = "farm draft is missing required fields";
    view.missing = missing_field_labels(gaps);
    view.actions = missing_field_actions(gaps);
  } else if (auto refusal = publish_refusal(document)) {
    // `missing` stays empty for a refusal, which is what makes the rendered check print the
    // reason.
    view.reason = std::move(refusal->message);
    if (refusal->fix) view.actions = {std::move(*refusal->fix)};
  } else {
    view.state = FarmStatusState::ready;
    view.actions = {"fenwold farm publish"};
  }
  return view;
}

}  // namespace fenwold::commands::farm
