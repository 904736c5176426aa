#include "services/farm/farm_check.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "services/farm/farm_encoding.hpp"

namespace fenwold::services::farm {
namespace {

using platform::text::non_empty;
using platform::text::trim_white_space;

std::optional<std::string> trimmed_text(const std::optional<std::string>& text) {
  return text ? non_empty(*text) : std::nullopt;
}

struct GapText {
  FarmMissingField gap;
  std::string_view label;
  std::string_view action;
};

constexpr GapText gap_texts[] = {
    {FarmMissingField::Name, "Farm name", "fenwold farm set name \"La Huerta Farm\""},
    {FarmMissingField::PrimaryLocation, "Location",
     "fenwold farm set location \"San Francisco, CA\""},
    {FarmMissingField::DeliveryMethod, "Delivery method", "fenwold farm set delivery pickup"},
    {FarmMissingField::Country, "Country", "fenwold farm set country US"},
};

const GapText& gap_text(FarmMissingField gap) { return gap_texts[static_cast<std::size_t>(gap)]; }

bool published(const std::optional<std::uint64_t>& time, const std::optional<std::string>& id) {
  return time.has_value() || trimmed_text(id).has_value();
}

}  // namespace

std::optional<std::string> resolved_name(const FarmConfigDocument& document) {
  if (auto name = trimmed_text(document.profile.name)) {
    return name;
  }
  return trimmed_text(document.farm.name);
}

std::optional<std::string> resolved_location_primary(const FarmConfigDocument& document) {
  if (auto primary = trimmed_text(document.listing_defaults.location.primary)) {
    return primary;
  }
  return document.farm.location ? trimmed_text(document.farm.location->primary) : std::nullopt;
}

std::expected<std::optional<account::AccountRecordView>, error::RuntimeError> configured_account(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    std::string_view account_id) {
  auto manager = account::account_manager(config, environment);
  FENWOLD_TRY(manager);
  auto snapshot = account::snapshot_from_manager(*manager);
  FENWOLD_TRY(snapshot);
  const auto found = std::find_if(snapshot->accounts.begin(), snapshot->accounts.end(),
                                  [&](const account::AccountRecordView& view) {
                                    return view.record.account_id.as_str() == account_id;
                                  });
  if (found == snapshot->accounts.end()) {
    return std::nullopt;
  }
  return *found;
}

std::vector<std::string> missing_field_labels(const std::vector<FarmMissingField>& gaps) {
  std::vector<std::string> labels;
  for (FarmMissingField gap : gaps) {
    labels.emplace_back(gap_text(gap).label);
  }
  return labels;
}

std::vector<std::string> missing_field_actions(const std::vector<FarmMissingField>& gaps) {
  std::vector<std::string> actions;
  for (FarmMissingField gap : gaps) {
    const std::string action(gap_text(gap).action);
    if (std::find(actions.begin(), actions.end(), action) == actions.end()) {
      actions.push_back(action);
    }
  }
  return actions;
}

FarmPublicationView publication_view(const FarmPublicationStatus& publication) {
  return {
      .profile_state = published(publication.profile_published_at, publication.profile_event_id)
                           ? FarmPublicationState::published
                           : FarmPublicationState::not_published,
      .farm_state = published(publication.farm_published_at, publication.farm_event_id)
                        ? FarmPublicationState::published
                        : FarmPublicationState::not_published,
      .profile_event_id = publication.profile_event_id,
      .farm_event_id = publication.farm_event_id,
      .profile_published_at = publication.profile_published_at,
      .farm_published_at = publication.farm_published_at,
  };
}

FarmConfigSummaryView summary_view(FarmConfigScope scope, std::string path,
                                   const FarmConfigDocument& document,
                                   std::optional<std::string> pubkey) {
  return {
      .scope = std::string(to_string(scope)),
      .path = std::move(path),
      .selected_account_id = document.selection.account,
      .selected_account_pubkey = std::move(pubkey),
      .farm_d_tag = document.selection.farm_d_tag,
      .name = resolved_name(document).value_or(""),
      .location_primary = resolved_location_primary(document),
      .delivery_method = std::string(trim_white_space(document.listing_defaults.delivery_method)),
      .publication = publication_view(document.publication),
  };
}

std::optional<FarmConfigScope> config_scope(std::optional<cli::FarmScope> scope) {
  if (!scope) {
    return std::nullopt;
  }
  return *scope == cli::FarmScope::User ? FarmConfigScope::User : FarmConfigScope::Workspace;
}

std::expected<FarmStatusView, error::RuntimeError> check_farm(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    std::optional<cli::FarmScope> scope) {
  auto file = resolve_file(config.paths, config_scope(scope));
  FENWOLD_TRY(file);
  auto draft = load(*file);
  FENWOLD_TRY(draft);

  FarmStatusView view{
      .state = FarmStatusState::unconfigured,
      .source = std::string(farm_config_source),
      .scope = std::string(to_string(file->scope)),
      .path = file->path.string(),
  };
  if (!*draft) {
    view.account_state = FarmAccountState::not_checked;
    view.listing_defaults_state = FarmListingDefaultsState::missing;
    view.missing = {"Farm draft"};
    view.reason = fmt::format("no farm config found at {}", file->path.string());
    view.actions = {"fenwold farm init"};
    return view;
  }
  const auto& loaded = **draft;
  const auto& document = loaded.document;
  auto account = configured_account(config, environment, document.selection.account);
  FENWOLD_TRY(account);
  const auto gaps = missing_fields(document);
  const bool defaults_missing = std::any_of(gaps.begin(), gaps.end(), [](FarmMissingField gap) {
    return gap == FarmMissingField::PrimaryLocation || gap == FarmMissingField::DeliveryMethod;
  });

  view.scope = std::string(to_string(loaded.file.scope));
  view.path = loaded.file.path.string();
  view.config_present = true;
  view.config_valid = true;
  view.account_state = *account ? FarmAccountState::ready : FarmAccountState::missing;
  view.listing_defaults_state =
      defaults_missing ? FarmListingDefaultsState::missing : FarmListingDefaultsState::ready;
  std::optional<std::string> pubkey;
  if (*account) {
    pubkey = (*account)->record.public_identity.public_key_hex;
  }
  view.config = summary_view(loaded.file.scope, view.path, document, std::move(pubkey));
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
    view.reason = std::move(refusal->message);
    if (refusal->fix) view.actions = {std::move(*refusal->fix)};
  } else {
    view.state = FarmStatusState::ready;
    view.actions = {"fenwold farm publish"};
  }
  return view;
}

}  // namespace fenwold::services::farm
