/*
 * Shows the stored farm draft as a view, or changes one field of it on disk. Both entry points
 * resolve the config file from the requested scope and load it, and a missing draft becomes an
 * "unconfigured" view instead of an error. A change takes the file's lock before loading, edits a
 * copy of the document in each record that carries the field, and writes the copy back. The
 * account's public key is read last, because only the returned summary needs it.
 */
#include <fmt/format.h>

#include "commands/farm/farm_config_lock.hpp"
#include "commands/farm/farm_draft.hpp"
#include "commands/farm/farm_work.hpp"
#include "services/account/accounts.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"

// `farm show` and `farm set`.
namespace fenwold::commands::farm {

using services::farm::FarmConfigDocument;
using services::farm::FarmConfigFile;
using services::farm::load;
using services::farm::resolve_file;
using services::farm::ResolvedFarmConfig;
using services::farm::to_string;
using services::farm::write;

namespace {

using cli::FarmFieldArg;
using error::RuntimeError;

// Indexed by the numeric value of FarmFieldArg without a range check, so the labels must stand in
// the order of its enumerators. A new field needs its label at the matching position.
constexpr std::string_view field_labels[] = {"Name",     "Display name", "About",   "Website",
                                             "Picture",  "Banner",       "Location", "City",
                                             "Region",   "Country",      "Delivery"};

std::string_view field_label(cli::FarmFieldArg field) {
  return field_labels[static_cast<std::size_t>(field)];
}

using Profile = fenwold_events::profile::FenwoldProfile;
using Farm = fenwold_events::farm::FenwoldFarm;
using Location = fenwold_events::farm::FenwoldFarmLocation;
using DefaultsLocation = fenwold_events::listing::FenwoldListingLocation;

// Writes `value` into the document fields of `field`: the profile and
// farm record texts, or the listing defaults' location first and then the
// farm location (made from it when absent).
void write_field(FarmConfigDocument& document, cli::FarmFieldArg field, const std::string& value) {
  // Pointers to members let one lambda serve the texts that both records hold; each record needs
  // its own pointer because Profile and Farm are separate types.
  const auto both = [&](std::optional<std::string> Profile::*in_profile,
                        std::optional<std::string> Farm::*in_farm) {
    document.profile.*in_profile = value;
    document.farm.*in_farm = value;
  };
  const auto place = [&](std::optional<std::string> DefaultsLocation::*in_defaults,
                         std::optional<std::string> Location::*in_farm) {
    // Both assignments are needed. A farm location that already exists is not refreshed from the
    // defaults by ensure_farm_location, so the new value would reach the defaults alone.
    document.listing_defaults.location.*in_defaults = value;
    ensure_farm_location(document).*in_farm = value;
  };
  switch (field) {
    case cli::FarmFieldArg::Name:
      document.profile.name = value;
      document.farm.name = value;
      return;
    case cli::FarmFieldArg::DisplayName:
      // The display name goes to the profile alone; the farm record is left as it was.
      document.profile.display_name = value;
      return;
    case cli::FarmFieldArg::About:
      return both(&Profile::about, &Farm::about);
    case cli::FarmFieldArg::Website:
      return both(&Profile::website, &Farm::website);
    case cli::FarmFieldArg::Picture:
      return both(&Profile::picture, &Farm::picture);
    case cli::FarmFieldArg::Banner:
      return both(&Profile::banner, &Farm::banner);
    case cli::FarmFieldArg::Location:
      document.listing_defaults.location.primary = value;
      ensure_farm_location(document).primary = value;
      return;
    case cli::FarmFieldArg::City:
      return place(&DefaultsLocation::city, &Location::city);
    case cli::FarmFieldArg::Region:
      return place(&DefaultsLocation::region, &Location::region);
    case cli::FarmFieldArg::Country:
      return place(&DefaultsLocation::country, &Location::country);
    case cli::FarmFieldArg::Delivery:
      // The word is stored as given. human_field_value reshapes it for display only, so
      // "local_delivery" stays in the file and is shown as "Local Delivery".
      document.listing_defaults.delivery_method = value;
      return;
  }
}

// Converts the stored document to its output shape: the scope becomes a word, and publication_view
// derives the publication states from the stored record. Selection and listing defaults are filled
// by position, so their order follows the members of the view structs.
FarmConfigDocumentView document_view(const FarmConfigDocument& document) {
  return {
      .selection = {std::string(to_string(document.selection.scope)), document.selection.account,
                    document.selection.farm_d_tag},
      .profile = document.profile,
      .farm = document.farm,
      .listing_defaults = {document.listing_defaults.delivery_method,
                           document.listing_defaults.location},
      .publication = publication_view(document.publication),
  };
}

// Lets a value be typed without quotes: "La", "Huerta", "Farm" become "La Huerta Farm". The space
// is added only once there is text, so an empty first word leaves no gap. Only the outer white
// space is trimmed, and a value of nothing but blanks becomes empty, which `set` refuses.
std::string joined_value(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) {
    joined += joined.empty() ? word : " " + word;
  }
  return std::string(platform::text::trim_white_space(joined));
}

}  // namespace

std::expected<FarmGetView, error::RuntimeError> get(const fenwold::config::RuntimeConfig& config,
                                                     std::optional<cli::FarmScope> scope) {
  auto file = resolve_file(config.paths, config_scope(scope));
  FENWOLD_TRY(file);
  auto loaded = load(*file);
  FENWOLD_TRY(loaded);
  // Two layers: the outer result has just been checked for an error, and the inner one is empty
  // when no draft was found.
  if (!*loaded) {
    return FarmGetView{
        .state = FarmGetState::unconfigured,
        .source = std::string(farm_config_source),
        .scope = std::string(to_string(file->scope)),
        .path = file->path.string(),
        .config_present = false,
        .document = std::nullopt,
        .reason = fmt::format("no farm config found at {}", file->path.string()),
        .actions = {"fenwold farm init"},
    };
  }
  const auto& draft = **loaded;
  return FarmGetView{
      .state = FarmGetState::ready,
      .source = std::string(farm_config_source),
      .scope = std::string(to_string(draft.file.scope)),
      .path = draft.file.path.string(),
      .config_present = true,
      .document = document_view(draft.document),
      .reason = std::nullopt,
      .actions = {},
  };
}

std::expected<FarmSetView, error::RuntimeError> set(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const FarmSetArgs& args) {
  auto file = resolve_file(config.paths, config_scope(args.scope));
  FENWOLD_TRY(file);
  // Held until the changed draft is written back.
  auto lock = commands::farm::lock(*file);
  FENWOLD_TRY(lock);
  // Loaded only once the lock is held, so the edit starts from what the previous lock holder wrote
  // and not from an older copy.
  auto loaded = load(*file);
  FENWOLD_TRY(loaded);
  const std::string value = joined_value(args.value);
  if (!*loaded) {
    return FarmSetView{
        .state = FarmSetState::unconfigured,
        .source = std::string(farm_config_source),
        .field = std::string(field_label(args.field)),
        .value = human_field_value(args.field, value),
        .config = std::nullopt,
        .reason = fmt::format("no farm draft found at {}", file->path.string()),
        .actions = {"fenwold farm init"},
    };
  }
  // Checked after the missing draft, so an empty value without a draft still gives the
  // "unconfigured" view and its hint to run init.
  if (value.empty()) {
    return std::unexpected(error::RuntimeError::message("farm set value must not be empty"));
  }
  FarmConfigDocument document = (*loaded)->document;
  write_field(document, args.field, value);
  FENWOLD_TRY(write(*file, document));
  // The draft is already saved here; an error from the account lookup is returned but does not
  // undo the write.
  auto manager = services::account::account_manager(config, environment);
  FENWOLD_TRY(manager);
  auto pubkey = services::account::stored_public_key(*manager, document.selection.account);
  FENWOLD_TRY(pubkey);
  return FarmSetView{
      .state = FarmSetState::updated,
      .source = std::string(farm_config_source),
      .field = std::string(field_label(args.field)),
      .value = human_field_value(args.field, value),
      .config = summary_view(file->scope, file->path.string(), document, std::move(*pubkey)),
      .reason = std::nullopt,
      .actions = {"fenwold farm check"},
  };
}

}  // namespace fenwold::commands::farm
