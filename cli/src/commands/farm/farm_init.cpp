/*
 * Builds a farm draft from the command's options, the stored draft and the acting account, then
 * saves it. start_draft finds the file and the account, takes the lock and loads what is there.
 * init or setup then fills a DraftValues, and build_document spreads it over the profile, the farm
 * record and the listing defaults so that the three agree. init falls back field by field and
 * accepts gaps, while setup insists on a name, a place and a delivery method. The lock travels
 * inside DraftStart, so that object must live until the save has returned.
 */
#include <fmt/format.h>

#include "commands/farm/farm_config_lock.hpp"
#include "commands/farm/farm_draft.hpp"
#include "commands/farm/farm_work.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_events_codec/d_tag.hpp"

// `farm init` and `farm setup`: both rebuild the whole draft from the
// chosen values; nothing else of an existing draft survives but its
// publication record, and that only for the same account and d tag.
namespace fenwold::commands::farm {

using services::farm::FarmConfigDocument;
using services::farm::FarmConfigFile;
using services::farm::FarmConfigScope;
using services::farm::load;
using services::farm::resolve_file;
using services::farm::ResolvedFarmConfig;

namespace {

using error::RuntimeError;
using platform::text::non_empty;

// The values a rebuilt draft is made of.
struct DraftValues {
  std::string d_tag;
  std::string name;
  std::optional<std::string> display_name;
  std::optional<std::string> about;
  std::optional<std::string> website;
  std::optional<std::string> picture;
  std::optional<std::string> banner;
  std::optional<std::string> primary;  // absent: blank in the listing defaults, none in the farm
  std::optional<std::string> city;
  std::optional<std::string> region;
  std::optional<std::string> country;
  std::string delivery_method;
};

// What both commands start from: the file, the acting account and the
// existing draft, read under the file's change lock, which is held until
// the rebuilt draft is written.
struct DraftStart {
  FarmConfigFile file;
  std::optional<services::account::AccountRecordView> account;
  std::optional<ResolvedFarmConfig> existing;
  // Empty only when no account was resolved, because start_draft then returns before locking or
  // loading anything.
  std::optional<platform::fs::ExclusiveFileLock> lock;

  // The pointer leads into this object, so it is good only while the DraftStart stays alive and
  // its draft is not moved away. Null means that no draft was loaded.
  const FarmConfigDocument* existing_document() const {
    return existing ? &existing->document : nullptr;
  }
};

std::expected<DraftStart, error::RuntimeError> start_draft(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    std::optional<cli::FarmScope> scope) {
  auto file = resolve_file(config.paths, config_scope(scope));
  FENWOLD_TRY(file);
  auto resolution = services::account::resolve_account_resolution(config, environment);
  FENWOLD_TRY(resolution);
  // Having no account is not an error here: the caller sees the empty account and answers with a
  // setup view. Nothing will be written in that case, so neither the lock nor the old draft is
  // needed.
  if (!resolution->resolved_account) {
    return DraftStart{std::move(*file), std::nullopt, std::nullopt, std::nullopt};
  }
  // The lock comes before the load, so the draft that is read is the one the rebuilt draft
  // replaces; loading first would let a change made in between be overwritten. The call is
  // qualified because the new variable of the same name already hides the function in its own
  // initializer.
  auto lock = commands::farm::lock(*file);
  FENWOLD_TRY(lock);
  auto existing = load(*file);
  FENWOLD_TRY(existing);
  return DraftStart{std::move(*file), std::move(resolution->resolved_account),
                    std::move(*existing), std::move(*lock)};
}

// The given d tag, else the existing one as stored, else a new one.
std::expected<std::string, error::RuntimeError> chosen_d_tag(
    const std::optional<std::string>& given, const FarmConfigDocument* existing,
    const fenwold::config::Environment& environment) {
  // Only a tag given on the command line is checked in this function. A stored one is returned
  // untouched, which is why setup tests the format of the result again.
  if (given) {
    return required_d_tag(*given);
  }
  if (existing != nullptr) {
    return existing->farm.d_tag;
  }
  return generate_d_tag(environment.clock().now());
}

// Lets callers name a text of the farm location by member pointer without first asking whether the
// record has a location at all; a missing location reads as an absent text.
std::optional<std::string> farm_location_field(
    const FarmConfigDocument& document,
    std::optional<std::string> fenwold_events::farm::FenwoldFarmLocation::*field) {
  return document.farm.location ? (*document.farm.location).*field : std::nullopt;
}

// Starts from an empty document, so a field that is not set here falls back to its default instead
// of keeping its old value. `existing` may be null and is used only to decide about the
// publication record.
FarmConfigDocument build_document(const DraftValues& values, FarmConfigScope scope,
                                  const std::string& account_id,
                                  const FarmConfigDocument* existing) {
  FarmConfigDocument document;
  // The d tag is written here and again into the farm record below, and the two must stay equal:
  // publishing reports the tag of the selection but sends the farm record.
  document.selection = {scope, account_id, values.d_tag};
  auto& profile = document.profile;
  profile.name = values.name;
  profile.display_name = values.display_name;
  profile.about = values.about;
  profile.website = values.website;
  profile.picture = values.picture;
  profile.banner = values.banner;
  auto& farm = document.farm;
  farm.d_tag = values.d_tag;
  farm.name = values.name;
  farm.about = values.about;
  farm.website = values.website;
  farm.picture = values.picture;
  farm.banner = values.banner;
  // The location is created even when each of its texts is absent, so a draft built here has a
  // farm location object whatever was given.
  auto& location = farm.location.emplace();
  location.primary = values.primary;
  location.city = values.city;
  location.region = values.region;
  location.country = values.country;
  auto& defaults = document.listing_defaults;
  defaults.delivery_method = values.delivery_method;
  // The listing defaults hold the primary place as a plain string, so an absent one becomes empty
  // here while the farm location above keeps it absent.
  defaults.location.primary = values.primary.value_or("");
  defaults.location.city = values.city;
  defaults.location.region = values.region;
  defaults.location.country = values.country;
  document.publication = publication_for_document(existing, account_id, values.d_tag);
  return document;
}

using Profile = fenwold_events::profile::FenwoldProfile;
using Location = fenwold_events::farm::FenwoldFarmLocation;
using DefaultsLocation = fenwold_events::listing::FenwoldListingLocation;

// A place text kept in both locations of a draft.
struct PlaceField {
  // The farm record and the listing defaults use different location types, so one field needs a
  // member pointer into each. Pairing them keeps a lookup from reading, say, the city of one and
  // the region of the other.
  std::optional<std::string> Location::*farm;
  std::optional<std::string> DefaultsLocation::*defaults;
};

constexpr PlaceField city_field{&Location::city, &DefaultsLocation::city};
constexpr PlaceField region_field{&Location::region, &DefaultsLocation::region};
constexpr PlaceField country_field{&Location::country, &DefaultsLocation::country};

// The farm location's value, else the listing defaults', blank as absent.
std::optional<std::string> existing_place(const FarmConfigDocument& document,
                                          const PlaceField& field) {
  // Passing nothing as the second value uses the helper only to turn a blank text into an absent
  // one. With a blank farm city and "Leeds" in the listing defaults, the test fails and "Leeds" is
  // returned below.
  if (auto value = optional_arg_or_existing(farm_location_field(document, field.farm),
                                            std::nullopt)) {
    return value;
  }
  return document.listing_defaults.location.*field.defaults;
}

// An account's label, else its id, else nothing: the name a draft gets
// when none is given.
std::string account_name(const services::account::AccountRecordView& account) {
  // A blank label is passed over just like a missing one, so the id is used in both cases. The
  // result is an empty string when the id is blank too, and callers must be ready for that.
  if (auto label = account.record.label ? non_empty(*account.record.label) : std::nullopt) {
    return *label;
  }
  return non_empty(account.record.account_id.as_str()).value_or("");
}

// The label goes into the message as the draft's field path, so an empty name given to setup fails
// with "farm.name must not be empty".
std::expected<std::string, error::RuntimeError> required_value(std::string_view value,
                                                                std::string_view label) {
  auto text = non_empty(value);
  if (!text) {
    return std::unexpected(
        error::RuntimeError::message(fmt::format("{} must not be empty", label)));
  }
  return std::move(*text);
}

}  // namespace

std::expected<FarmSetupView, error::RuntimeError> init(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const FarmInitArgs& args) {
  // `start` owns the lock and must stay in scope to the end of the function, past the save.
  auto start = start_draft(config, environment, args.scope);
  FENWOLD_TRY(start);
  if (!start->account) {
    return missing_selected_account_setup_view();
  }
  const FarmConfigDocument* existing = start->existing_document();
  auto d_tag = chosen_d_tag(args.farm_d_tag, existing, environment);
  FENWOLD_TRY(d_tag);
  // Every existing value is trimmed, a blank one counting as absent.
  const auto kept = [&](auto read) {
    return existing != nullptr ? optional_arg_or_existing(std::nullopt, read(*existing))
                               : std::nullopt;
  };
  const auto profile = [&](std::optional<std::string> Profile::*field) {
    return kept([&](const FarmConfigDocument& document) { return document.profile.*field; });
  };
  // Unlike its namesake in setup, this looks in the listing defaults when the farm location has no
  // usable text.
  const auto place = [&](const PlaceField& field) {
    return kept(
        [&](const FarmConfigDocument& document) { return existing_place(document, field); });
  };
  DraftValues values;
  values.d_tag = std::move(*d_tag);
  // The order is the option, then the name resolved from the old draft, then the account's label
  // or id. The last may be empty, and init saves the draft even so.
  values.name = optional_arg_or_existing(args.name, kept(resolved_name))
                    .value_or(account_name(*start->account));
  values.display_name =
      optional_arg_or_existing(args.display_name, profile(&Profile::display_name));
  // Must follow the name, which it copies. When the name is blank as well, the display name stays
  // absent instead of being stored as an empty text.
  if (!values.display_name) {
    values.display_name = non_empty(values.name);
  }
  values.about = optional_arg_or_existing(args.about, profile(&Profile::about));
  values.website = optional_arg_or_existing(args.website, profile(&Profile::website));
  values.picture = optional_arg_or_existing(args.picture, profile(&Profile::picture));
  values.banner = optional_arg_or_existing(args.banner, profile(&Profile::banner));
  values.primary = optional_arg_or_existing(args.location, kept(resolved_location_primary));
  values.city = optional_arg_or_existing(args.city, place(city_field));
  values.region = optional_arg_or_existing(args.region, place(region_field));
  values.country = optional_arg_or_existing(args.country, place(country_field));
  // An empty method is accepted, since init may leave gaps to be filled later. The stored method
  // is wrapped in an optional to pass through the same trimming as the other kept values.
  values.delivery_method =
      optional_arg_or_existing(args.delivery_method, kept([](const FarmConfigDocument& document) {
                                 return std::optional(document.listing_defaults.delivery_method);
                               }))
          .value_or("");
  const std::string& account_id = start->account->record.account_id.as_str();
  const FarmConfigDocument document =
      build_document(values, start->file.scope, account_id, existing);
  return save_draft_view(FarmSetupState::saved, start->file,
                         start->account->record.public_identity.public_key_hex, document,
                         "The farm draft is local until you publish it.",
                         farm_setup_actions(document));
}

// The strict counterpart of init: name, place and delivery method come from the arguments alone
// and never from the old draft or the account. Each check returns before the save, so a refused
// setup leaves the stored draft as it was, and only the first empty value is reported.
std::expected<FarmSetupView, error::RuntimeError> setup(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment,
    const FarmSetupArgs& args) {
  auto start = start_draft(config, environment, args.scope);
  FENWOLD_TRY(start);
  if (!start->account) {
    return missing_selected_account_setup_view();
  }
  auto name = required_value(args.name, "farm.name");
  FENWOLD_TRY(name);
  auto primary = required_value(args.location, "farm.location.primary");
  FENWOLD_TRY(primary);
  auto delivery = required_value(args.delivery_method, "listing_defaults.delivery_method");
  FENWOLD_TRY(delivery);

  const FarmConfigDocument* existing = start->existing_document();
  auto d_tag = chosen_d_tag(args.farm_d_tag, existing, environment);
  FENWOLD_TRY(d_tag);
  // This also covers a tag taken over from the old draft, which chosen_d_tag does not examine.
  if (!fenwold_events_codec::d_tag::is_d_tag_base64url(*d_tag)) {
    return std::unexpected(
        error::RuntimeError::message("farm_d_tag must be a 22-character base64url identifier"));
  }
  // Only the farm record's location is consulted for the place texts.
  const auto profile = [&](std::optional<std::string> Profile::*field) {
    return existing != nullptr ? existing->profile.*field : std::nullopt;
  };
  // A city found only in the old listing defaults is dropped: with no farm city and "Leeds" in the
  // defaults, the new draft has no city in either location unless one is given, because
  // build_document fills both from the same value.
  const auto place = [&](const PlaceField& field) {
    return existing != nullptr ? farm_location_field(*existing, field.farm) : std::nullopt;
  };
  DraftValues values;
  values.d_tag = std::move(*d_tag);
  values.name = std::move(*name);
  // Reads values.name, so the name has to be moved in first. Since that name is known not to be
  // empty, a draft from setup always has a display name.
  values.display_name = optional_arg_or_existing(args.display_name, profile(&Profile::display_name))
                            .value_or(values.name);
  values.about = optional_arg_or_existing(args.about, profile(&Profile::about));
  values.website = optional_arg_or_existing(args.website, profile(&Profile::website));
  values.picture = optional_arg_or_existing(args.picture, profile(&Profile::picture));
  values.banner = optional_arg_or_existing(args.banner, profile(&Profile::banner));
  values.primary = std::move(*primary);
  values.city = optional_arg_or_existing(args.city, place(city_field));
  values.region = optional_arg_or_existing(args.region, place(region_field));
  values.country = optional_arg_or_existing(args.country, place(country_field));
  values.delivery_method = std::move(*delivery);
  const std::string& account_id = start->account->record.account_id.as_str();
  const FarmConfigDocument document =
      build_document(values, start->file.scope, account_id, existing);
  // The state `configured` sets this result apart from init's `saved`, and no note about the draft
  // being local is added.
  return save_draft_view(FarmSetupState::configured, start->file,
                         start->account->record.public_identity.public_key_hex, document,
                         std::nullopt, farm_setup_actions(document));
}

}  // namespace fenwold::commands::farm
