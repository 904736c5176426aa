/*
 * Pairs each command result with what output needs from it: a state enum, the words for that
 * state, an outcome_of overload and a record schema. A command fills a view, its state selects the
 * outcome, and the schema names the fields and says which ones drop out when they hold nothing.
 * These lists are kept by hand next to each other. A new state therefore needs a word and a switch
 * case, and a new member needs a schema entry.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "fenwold_events/farm.hpp"
#include "fenwold_events/listing_location.hpp"
#include "fenwold_events/profile.hpp"
#include "output/command_outcome.hpp"
#include "services/farm/farm_views.hpp"

// The results of `farm show`, `farm set` and `farm init` / `farm setup`,
// and the records they embed; `farm check`'s and the draft summary are
// shared with the workflow summaries (services/farm/farm_views.hpp).
namespace fenwold::commands::farm {

using services::farm::FarmPublicationState;
using services::farm::FarmPublicationView;
using services::farm::FarmConfigSummaryView;
using services::farm::FarmStatusState;
using services::farm::FarmAccountState;
using services::farm::FarmListingDefaultsState;
using services::farm::FarmStatusView;

// Filled by position in document_view, so reordering these three strings would swap their values
// without a compile error.
struct FarmSelectionView {
  std::string scope{};  // "user" or "workspace"
  std::string account{};
  std::string farm_d_tag{};
};

// Also filled by position: the delivery method first, then the location.
struct FarmListingDefaultsView {
  std::string delivery_method{};  // as stored
  fenwold_events::listing::FenwoldListingLocation location{};
};

// The farm configuration file as read.
struct FarmConfigDocumentView {
  FarmSelectionView selection{};
  fenwold_events::profile::FenwoldProfile profile{};
  fenwold_events::farm::FenwoldFarm farm{};
  FarmListingDefaultsView listing_defaults{};
  // Derived rather than copied: publication_view adds a state for the profile and one for the farm
  // to the stored record.
  FarmPublicationView publication{};
};

// "ready" means that a draft was loaded; it does not say that its fields are complete.
enum class FarmGetState { ready, unconfigured };
// The number is the count of enumerators and has to grow with the enum. The words become output
// through the Codec below, so changing one changes what callers read.
inline constexpr platform::json::EnumWords<FarmGetState, 2> farm_get_state_words{{
    {FarmGetState::ready, "ready"},
    {FarmGetState::unconfigured, "unconfigured"},
}};

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a state is added.
inline output::CommandOutcome outcome_of(FarmGetState state) {
  switch (state) {
    case FarmGetState::ready:
      return output::CommandOutcome::Success;
    case FarmGetState::unconfigured:
      return output::CommandOutcome::Unconfigured;
  }
  // Reaching this is undefined behaviour, so each enumerator must return from the switch above.
  std::unreachable();
}

// `get` fills this in two ways. With a draft, config_present is true and the document is set, with
// no reason or actions. Without one, the document is absent, and the reason and the next command
// are given.
struct FarmGetView {
  FarmGetState state{};
  std::string source{};
  std::string scope{};
  std::string path{};
  bool config_present = false;
  std::optional<FarmConfigDocumentView> document{};
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

enum class FarmSetState { updated, unconfigured };
inline constexpr platform::json::EnumWords<FarmSetState, 2> farm_set_state_words{{
    {FarmSetState::updated, "updated"},
    {FarmSetState::unconfigured, "unconfigured"},
}};

inline output::CommandOutcome outcome_of(FarmSetState state) {
  switch (state) {
    case FarmSetState::updated:
      return output::CommandOutcome::Success;
    case FarmSetState::unconfigured:
      return output::CommandOutcome::Unconfigured;
  }
  std::unreachable();
}

// The summary is present only after an update. Without a draft, the reason takes its place and
// `value` holds what was asked for, not something stored.
struct FarmSetView {
  FarmSetState state{};
  std::string source{};
  std::string field{};  // the field's human label
  // The display form from human_field_value, so a delivery method reads "Local Delivery" here and
  // not "local_delivery".
  std::string value{};
  std::optional<FarmConfigSummaryView> config{};
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

// `farm init` saves a draft, `farm setup` configures one.
enum class FarmSetupState { saved, configured, unconfigured };
inline constexpr platform::json::EnumWords<FarmSetupState, 3> farm_setup_state_words{{
    {FarmSetupState::saved, "saved"},
    {FarmSetupState::configured, "configured"},
    {FarmSetupState::unconfigured, "unconfigured"},
}};

// "saved" and "configured" differ only in the word shown; both count as success.
inline output::CommandOutcome outcome_of(FarmSetupState state) {
  switch (state) {
    case FarmSetupState::saved:
    case FarmSetupState::configured:
      return output::CommandOutcome::Success;
    case FarmSetupState::unconfigured:
      return output::CommandOutcome::Unconfigured;
  }
  std::unreachable();
}

// A reason does not imply failure here: a saved draft can carry one too, such as the note that it
// stays local until published.
struct FarmSetupView {
  FarmSetupState state{};
  std::string source{};
  std::optional<FarmConfigSummaryView> config{};
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

}  // namespace fenwold::commands::farm

namespace fenwold::platform::json {

// Explicit specializations must be declared before anything would instantiate the general template
// for these enums, so they stand ahead of the schemas of the views that hold them.
template <>
struct Codec<commands::farm::FarmGetState>
    : WordEnumCodec<commands::farm::FarmGetState, commands::farm::farm_get_state_words> {};
template <>
struct Codec<commands::farm::FarmSetState>
    : WordEnumCodec<commands::farm::FarmSetState, commands::farm::farm_set_state_words> {};
template <>
struct Codec<commands::farm::FarmSetupState>
    : WordEnumCodec<commands::farm::FarmSetupState, commands::farm::farm_setup_state_words> {};

// The keys are separate strings from the member names, so renaming a member leaves the output key
// as it is.
template <>
struct RecordSchema<commands::farm::FarmSelectionView> {
  using View = commands::farm::FarmSelectionView;
  static constexpr std::string_view name = "FarmSelectionView";
  static constexpr FieldList fields{field("scope", &View::scope),
                                    field("account", &View::account),
                                    field("farm_d_tag", &View::farm_d_tag)};
};

template <>
struct RecordSchema<commands::farm::FarmListingDefaultsView> {
  using View = commands::farm::FarmListingDefaultsView;
  static constexpr std::string_view name = "FarmListingDefaultsView";
  static constexpr FieldList fields{field("delivery_method", &View::delivery_method),
                                    field("location", &View::location)};
};

template <>
struct RecordSchema<commands::farm::FarmConfigDocumentView> {
  using View = commands::farm::FarmConfigDocumentView;
  static constexpr std::string_view name = "FarmConfigDocumentView";
  // The selection and listing defaults are records themselves and rely on the schemas defined
  // above.
  static constexpr FieldList fields{
      field("selection", &View::selection), field("profile", &View::profile),
      field("farm", &View::farm), field("listing_defaults", &View::listing_defaults),
      field("publication", &View::publication)};
};

template <>
struct RecordSchema<commands::farm::FarmGetView> {
  using View = commands::farm::FarmGetView;
  static constexpr std::string_view name = "FarmGetView";
  // A "ready" result has no reason or actions key, and an "unconfigured" one has no document key.
  // config_present has no such rule and is written in both cases.
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("scope", &View::scope),
      field("path", &View::path),
      field("config_present", &View::config_present),
      field("document", &View::document).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions).omit_if_empty()};
};

template <>
struct RecordSchema<commands::farm::FarmSetView> {
  using View = commands::farm::FarmSetView;
  static constexpr std::string_view name = "FarmSetView";
  // After an update the record has a config and no reason; without a draft it is the other way
  // round. The field and value stay in both.
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("field", &View::field),
      field("value", &View::value),
      field("config", &View::config).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions).omit_if_empty()};
};

template <>
struct RecordSchema<commands::farm::FarmSetupView> {
  using View = commands::farm::FarmSetupView;
  static constexpr std::string_view name = "FarmSetupView";
  // There is no scope at this level; it is part of the config summary and goes away with it when
  // there is no account.
  static constexpr FieldList fields{
      field("state", &View::state), field("source", &View::source),
      field("config", &View::config).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions).omit_if_empty()};
};

}  // namespace fenwold::platform::json
