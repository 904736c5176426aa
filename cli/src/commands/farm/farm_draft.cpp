#include "commands/farm/farm_draft.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "commands/farm/farm_publish_parts.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_events_codec/d_tag.hpp"
#include "output/value_texts.hpp"

namespace fenwold::commands::farm {

using services::farm::FarmConfigDocument;
using services::farm::FarmConfigScope;
using services::farm::FarmMissingField;
using services::farm::FarmPublicationStatus;
using services::farm::missing_fields;
using services::farm::to_string;
using services::farm::write;

namespace {

using output::RuntimeError;
using platform::text::non_empty;
using platform::text::trim_white_space;

std::atomic<std::uint64_t> d_tag_counter{0};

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

const GapText& gap_text(FarmMissingField gap) {
  return gap_texts[static_cast<std::size_t>(gap)];
}

bool published(const std::optional<std::uint64_t>& time, const std::optional<std::string>& id) {
  return time.has_value() || trimmed_text(id).has_value();
}

}  // namespace

std::string generate_d_tag(platform::clock::TimePoint now) {
  return fenwold_events_codec::d_tag::d_tag_from_time(
      platform::clock::unix_nanoseconds(now),
      d_tag_counter.fetch_add(1, std::memory_order_relaxed));
}

std::expected<std::string, output::RuntimeError> required_d_tag(std::string_view text) {
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty()) {
    return std::unexpected(output::RuntimeError::message("farm_d_tag must not be empty"));
  }
  if (!fenwold_events_codec::d_tag::is_d_tag_base64url(trimmed)) {
    return std::unexpected(
        output::RuntimeError::message("farm_d_tag must be a 22-character base64url identifier"));
  }
  return std::string(trimmed);
}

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

std::optional<std::string> optional_arg_or_existing(const std::optional<std::string>& argument,
                                                    const std::optional<std::string>& existing) {
  if (auto chosen = trimmed_text(argument)) {
    return chosen;
  }
  return trimmed_text(existing);
}

FarmPublicationStatus publication_for_document(const FarmConfigDocument* existing,
                                               std::string_view account_id,
                                               std::string_view d_tag) {
  if (existing != nullptr && existing->farm.d_tag == d_tag &&
      existing->selection.account == account_id) {
    return existing->publication;
  }
  return {};
}

std::expected<std::optional<services::account::AccountRecordView>, output::RuntimeError>
configured_account(const fenwold::config::RuntimeConfig& config,
                   const fenwold::config::Environment& environment, std::string_view account_id) {
  auto manager = services::account::account_manager(config, environment);
  FENWOLD_TRY(manager);
  auto snapshot = services::account::snapshot_from_manager(*manager);
  FENWOLD_TRY(snapshot);
  const auto found = std::find_if(snapshot->accounts.begin(), snapshot->accounts.end(),
                                  [&](const services::account::AccountRecordView& view) {
                                    return view.record.account_id.as_str() == account_id;
                                  });
  if (found == snapshot->accounts.end()) {
    return std::nullopt;
  }
  return *found;
}

fenwold_events::farm::FenwoldFarmLocation& ensure_farm_location(FarmConfigDocument& document) {
  if (!document.farm.location) {
    const auto& defaults = document.listing_defaults.location;
    fenwold_events::farm::FenwoldFarmLocation location;
    location.primary = trimmed_text(defaults.primary);
    location.city = defaults.city;
    location.region = defaults.region;
    location.country = defaults.country;
    document.farm.location = std::move(location);
  }
  return *document.farm.location;
}

std::string human_field_value(cli::FarmFieldArg field, std::string_view value) {
  if (field != cli::FarmFieldArg::Delivery) {
    return std::string(value);
  }
  // Unlike the delivery rows of human text, empty pieces are kept here.
  std::string written;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(value.find('_', start), value.size());
    written += output::capitalize_ascii_word(value.substr(start, end - start));
    if (end == value.size()) {
      return written;
    }
    written += ' ';
    start = end + 1;
  }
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

std::vector<std::string> farm_setup_actions(const FarmConfigDocument& document) {
  std::vector<std::string> actions{"fenwold farm check"};
  if (missing_fields(document).empty() && !publish_refusal(document)) {
    actions.emplace_back("fenwold farm publish");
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

std::expected<FarmSetupView, output::RuntimeError> save_draft_view(
    FarmSetupState state, FarmConfigScope scope, std::string pubkey,
    const FarmConfigDocument& document, std::optional<std::string> reason,
    std::vector<std::string> actions, const fenwold::config::RuntimeConfig& config) {
  auto path = write(config.paths, scope, document);
  FENWOLD_TRY(path);
  return FarmSetupView{
      .state = state,
      .source = std::string(farm_config_source),
      .config = summary_view(scope, path->string(), document, std::move(pubkey)),
      .reason = std::move(reason),
      .actions = std::move(actions),
  };
}

FarmSetupView missing_selected_account_setup_view() {
  return {
      .state = FarmSetupState::unconfigured,
      .source = std::string(farm_config_source),
      .config = std::nullopt,
      .reason = "choose or create an account before setting up your farm",
      .actions = {"fenwold account create"},
  };
}

std::optional<FarmConfigScope> config_scope(std::optional<cli::FarmScope> scope) {
  if (!scope) {
    return std::nullopt;
  }
  return *scope == cli::FarmScope::User ? FarmConfigScope::User : FarmConfigScope::Workspace;
}

}  // namespace fenwold::commands::farm
