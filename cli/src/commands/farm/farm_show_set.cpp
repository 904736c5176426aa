#include <fmt/format.h>

#include "commands/farm/farm_draft.hpp"
#include "commands/farm/farm_work.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"

// `farm show` and `farm set`.
namespace fenwold::runtime::farm {

namespace {

using cli::FarmFieldArg;
using domain::RuntimeError;
using farm_config::FarmConfigDocument;

// The resolved scope, the file's path and the draft when there is one.
struct LoadedDraft {
  farm_config::FarmConfigScope scope;
  std::filesystem::path path;
  std::optional<farm_config::ResolvedFarmConfig> draft;
};

std::expected<LoadedDraft, RuntimeError> load_draft(const RuntimeConfig& config,
                                                    farm_config::FarmConfigScope scope) {
  auto path = farm_config::config_path(config.paths, scope);
  FENWOLD_TRY(path);
  auto draft = farm_config::load(config.paths, scope);
  FENWOLD_TRY(draft);
  return LoadedDraft{scope, std::move(*path), std::move(*draft)};
}

constexpr std::string_view field_labels[] = {"Name",     "Display name", "About",   "Website",
                                             "Picture",  "Banner",       "Location", "City",
                                             "Region",   "Country",      "Delivery"};

std::string_view field_label(FarmFieldArg field) {
  return field_labels[static_cast<std::size_t>(field)];
}

using Profile = fenwold_events::profile::FenwoldProfile;
using Farm = fenwold_events::farm::FenwoldFarm;
using Location = fenwold_events::farm::FenwoldFarmLocation;
using DefaultsLocation = fenwold_events::listing::FenwoldListingLocation;

// Writes `value` into the document fields of `field`: the profile and
// farm record texts, or the listing defaults' location first and then the
// farm location (made from it when absent).
void write_field(FarmConfigDocument& document, FarmFieldArg field, const std::string& value) {
  const auto both = [&](std::optional<std::string> Profile::*in_profile,
                        std::optional<std::string> Farm::*in_farm) {
    document.profile.*in_profile = value;
    document.farm.*in_farm = value;
  };
  const auto place = [&](std::optional<std::string> DefaultsLocation::*in_defaults,
                         std::optional<std::string> Location::*in_farm) {
    document.listing_defaults.location.*in_defaults = value;
    ensure_farm_location(document).*in_farm = value;
  };
  switch (field) {
    case FarmFieldArg::Name:
      document.profile.name = value;
      document.farm.name = value;
      return;
    case FarmFieldArg::DisplayName:
      document.profile.display_name = value;
      return;
    case FarmFieldArg::About: return both(&Profile::about, &Farm::about);
    case FarmFieldArg::Website: return both(&Profile::website, &Farm::website);
    case FarmFieldArg::Picture: return both(&Profile::picture, &Farm::picture);
    case FarmFieldArg::Banner: return both(&Profile::banner, &Farm::banner);
    case FarmFieldArg::Location:
      document.listing_defaults.location.primary = value;
      ensure_farm_location(document).primary = value;
      return;
    case FarmFieldArg::City: return place(&DefaultsLocation::city, &Location::city);
    case FarmFieldArg::Region: return place(&DefaultsLocation::region, &Location::region);
    case FarmFieldArg::Country: return place(&DefaultsLocation::country, &Location::country);
    case FarmFieldArg::Delivery:
      document.listing_defaults.delivery_method = value;
      return;
  }
}

domain::FarmConfigDocumentView document_view(const FarmConfigDocument& document) {
  return {
      .selection = {std::string(farm_config::to_string(document.selection.scope)),
                    document.selection.account, document.selection.farm_d_tag},
      .profile = document.profile,
      .farm = document.farm,
      .listing_defaults = {document.listing_defaults.delivery_method,
                           document.listing_defaults.location},
      .publication = publication_view(document.publication),
  };
}

std::string joined_value(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) {
    joined += joined.empty() ? word : " " + word;
  }
  return std::string(platform::text::trim_white_space(joined));
}

}  // namespace

std::expected<domain::FarmGetView, RuntimeError> get(const RuntimeConfig& config,
                                                    std::optional<cli::FarmScope> scope) {
  auto resolved = farm_config::resolve_scope(config.paths, config_scope(scope));
  FENWOLD_TRY(resolved);
  auto loaded = load_draft(config, *resolved);
  FENWOLD_TRY(loaded);
  if (!loaded->draft) {
    return domain::FarmGetView{
        .state = domain::FarmGetState::unconfigured,
        .source = std::string(farm_config_source),
        .scope = std::string(farm_config::to_string(loaded->scope)),
        .path = loaded->path.string(),
        .config_present = false,
        .document = std::nullopt,
        .reason = fmt::format("no farm config found at {}", loaded->path.string()),
        .actions = {"fenwold farm init"},
    };
  }
  const auto& draft = *loaded->draft;
  return domain::FarmGetView{
      .state = domain::FarmGetState::ready,
      .source = std::string(farm_config_source),
      .scope = std::string(farm_config::to_string(draft.scope)),
      .path = draft.path.string(),
      .config_present = true,
      .document = document_view(draft.document),
      .reason = std::nullopt,
      .actions = {},
  };
}

std::expected<domain::FarmSetView, RuntimeError> set(const RuntimeConfig& config,
                                                    const Environment& environment,
                                                    const cli::FarmSetArgs& args) {
  auto resolved = farm_config::resolve_scope(config.paths, config_scope(args.scope));
  FENWOLD_TRY(resolved);
  // Held until the changed draft is written back.
  auto lock = farm_config::lock(config.paths, *resolved);
  FENWOLD_TRY(lock);
  auto loaded = load_draft(config, *resolved);
  FENWOLD_TRY(loaded);
  const std::string value = joined_value(args.value);
  if (!loaded->draft) {
    return domain::FarmSetView{
        .state = domain::FarmSetState::unconfigured,
        .source = std::string(farm_config_source),
        .field = std::string(field_label(args.field)),
        .value = human_field_value(args.field, value),
        .config = std::nullopt,
        .reason = fmt::format("no farm draft found at {}", loaded->path.string()),
        .actions = {"fenwold farm init"},
    };
  }
  if (value.empty()) {
    return std::unexpected(RuntimeError::message("farm set value must not be empty"));
  }
  FarmConfigDocument document = loaded->draft->document;
  write_field(document, args.field, value);
  auto path = farm_config::write(config.paths, loaded->scope, document);
  FENWOLD_TRY(path);
  auto account = configured_account(config, environment, document.selection.account);
  FENWOLD_TRY(account);
  std::optional<std::string> pubkey;
  if (*account) {
    pubkey = (*account)->record.public_identity.public_key_hex;
  }
  return domain::FarmSetView{
      .state = domain::FarmSetState::updated,
      .source = std::string(farm_config_source),
      .field = std::string(field_label(args.field)),
      .value = human_field_value(args.field, value),
      .config = summary_view(loaded->scope, path->string(), document, std::move(pubkey)),
      .reason = std::nullopt,
      .actions = {"fenwold farm check"},
  };
}

}  // namespace fenwold::runtime::farm
