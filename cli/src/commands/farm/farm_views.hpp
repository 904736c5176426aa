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

// The results of the farm draft commands: `farm show`, `farm set`,
// `farm init` / `farm setup` and `farm check`, and the records they embed.
namespace fenwold::commands::farm {

enum class FarmPublicationState { published, not_published };
inline constexpr platform::json::EnumWords<FarmPublicationState, 2> farm_publication_state_words{{
    {FarmPublicationState::published, "published"},
    {FarmPublicationState::not_published, "not_published"},
}};

struct FarmPublicationView {
  FarmPublicationState profile_state{};
  FarmPublicationState farm_state{};
  std::optional<std::string> profile_event_id{};
  std::optional<std::string> farm_event_id{};
  std::optional<std::uint64_t> profile_published_at{};  // Unix seconds
  std::optional<std::uint64_t> farm_published_at{};     // Unix seconds
};

struct FarmSelectionView {
  std::string scope{};  // "user" or "workspace"
  std::string account{};
  std::string farm_d_tag{};
};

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
  FarmPublicationView publication{};
};

// The short form of a farm draft.
struct FarmConfigSummaryView {
  std::string scope{};
  std::string path{};
  std::string selected_account_id{};
  std::optional<std::string> selected_account_pubkey{};  // when the account was found
  std::string farm_d_tag{};
  std::string name{};  // the effective name, "" when there is none
  std::optional<std::string> location_primary{};
  std::string delivery_method{};  // trimmed
  FarmPublicationView publication{};
};

enum class FarmGetState { ready, unconfigured };
inline constexpr platform::json::EnumWords<FarmGetState, 2> farm_get_state_words{{
    {FarmGetState::ready, "ready"},
    {FarmGetState::unconfigured, "unconfigured"},
}};

inline output::CommandOutcome outcome_of(FarmGetState state) {
  switch (state) {
    case FarmGetState::ready:
      return output::CommandOutcome::Success;
    case FarmGetState::unconfigured:
      return output::CommandOutcome::Unconfigured;
  }
  std::unreachable();
}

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

struct FarmSetView {
  FarmSetState state{};
  std::string source{};
  std::string field{};  // the field's human label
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

struct FarmSetupView {
  FarmSetupState state{};
  std::string source{};
  std::optional<FarmConfigSummaryView> config{};
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

enum class FarmStatusState { ready, unconfigured };
inline constexpr platform::json::EnumWords<FarmStatusState, 2> farm_status_state_words{{
    {FarmStatusState::ready, "ready"},
    {FarmStatusState::unconfigured, "unconfigured"},
}};

inline output::CommandOutcome outcome_of(FarmStatusState state) {
  switch (state) {
    case FarmStatusState::ready:
      return output::CommandOutcome::Success;
    case FarmStatusState::unconfigured:
      return output::CommandOutcome::Unconfigured;
  }
  std::unreachable();
}

// Not checked: there was no draft to name an account.
enum class FarmAccountState { ready, missing, not_checked };
inline constexpr platform::json::EnumWords<FarmAccountState, 3> farm_account_state_words{{
    {FarmAccountState::ready, "ready"},
    {FarmAccountState::missing, "missing"},
    {FarmAccountState::not_checked, "not_checked"},
}};

enum class FarmListingDefaultsState { ready, missing };
inline constexpr platform::json::EnumWords<FarmListingDefaultsState, 2>
    farm_listing_defaults_state_words{{
        {FarmListingDefaultsState::ready, "ready"},
        {FarmListingDefaultsState::missing, "missing"},
    }};

struct FarmStatusView {
  FarmStatusState state{};
  std::string source{};
  std::string scope{};
  std::string path{};
  bool config_present = false;
  bool config_valid = false;
  FarmAccountState account_state{};
  FarmListingDefaultsState listing_defaults_state{};
  std::optional<FarmConfigSummaryView> config{};
  std::vector<std::string> missing{};
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

}  // namespace fenwold::commands::farm

namespace fenwold::platform::json {

template <>
struct Codec<commands::farm::FarmPublicationState>
    : WordEnumCodec<commands::farm::FarmPublicationState,
                    commands::farm::farm_publication_state_words> {};
template <>
struct Codec<commands::farm::FarmGetState>
    : WordEnumCodec<commands::farm::FarmGetState, commands::farm::farm_get_state_words> {};
template <>
struct Codec<commands::farm::FarmSetState>
    : WordEnumCodec<commands::farm::FarmSetState, commands::farm::farm_set_state_words> {};
template <>
struct Codec<commands::farm::FarmSetupState>
    : WordEnumCodec<commands::farm::FarmSetupState, commands::farm::farm_setup_state_words> {};
template <>
struct Codec<commands::farm::FarmStatusState>
    : WordEnumCodec<commands::farm::FarmStatusState, commands::farm::farm_status_state_words> {};
template <>
struct Codec<commands::farm::FarmAccountState>
    : WordEnumCodec<commands::farm::FarmAccountState, commands::farm::farm_account_state_words> {};
template <>
struct Codec<commands::farm::FarmListingDefaultsState>
    : WordEnumCodec<commands::farm::FarmListingDefaultsState,
                    commands::farm::farm_listing_defaults_state_words> {};

template <>
struct RecordSchema<commands::farm::FarmPublicationView> {
  using View = commands::farm::FarmPublicationView;
  static constexpr std::string_view name = "FarmPublicationView";
  static constexpr FieldList fields{
      field("profile_state", &View::profile_state),
      field("farm_state", &View::farm_state),
      field("profile_event_id", &View::profile_event_id).omit_if_absent(),
      field("farm_event_id", &View::farm_event_id).omit_if_absent(),
      field("profile_published_at", &View::profile_published_at).omit_if_absent(),
      field("farm_published_at", &View::farm_published_at).omit_if_absent()};
};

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
  static constexpr FieldList fields{
      field("selection", &View::selection), field("profile", &View::profile),
      field("farm", &View::farm), field("listing_defaults", &View::listing_defaults),
      field("publication", &View::publication)};
};

template <>
struct RecordSchema<commands::farm::FarmConfigSummaryView> {
  using View = commands::farm::FarmConfigSummaryView;
  static constexpr std::string_view name = "FarmConfigSummaryView";
  static constexpr FieldList fields{
      field("scope", &View::scope),
      field("path", &View::path),
      field("selected_account_id", &View::selected_account_id),
      field("selected_account_pubkey", &View::selected_account_pubkey).omit_if_absent(),
      field("farm_d_tag", &View::farm_d_tag),
      field("name", &View::name),
      field("location_primary", &View::location_primary).omit_if_absent(),
      field("delivery_method", &View::delivery_method),
      field("publication", &View::publication)};
};

template <>
struct RecordSchema<commands::farm::FarmGetView> {
  using View = commands::farm::FarmGetView;
  static constexpr std::string_view name = "FarmGetView";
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
  static constexpr FieldList fields{
      field("state", &View::state), field("source", &View::source),
      field("config", &View::config).omit_if_absent(),
      field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions).omit_if_empty()};
};

template <>
struct RecordSchema<commands::farm::FarmStatusView> {
  using View = commands::farm::FarmStatusView;
  static constexpr std::string_view name = "FarmStatusView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("scope", &View::scope),
      field("path", &View::path),
      field("config_present", &View::config_present),
      field("config_valid", &View::config_valid),
      field("account_state", &View::account_state),
      field("listing_defaults_state", &View::listing_defaults_state),
      field("config", &View::config).omit_if_absent(),
      field("missing", &View::missing).omit_if_empty(),
      field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions).omit_if_empty()};
};

}  // namespace fenwold::platform::json
