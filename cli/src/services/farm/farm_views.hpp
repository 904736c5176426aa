/*
 * Defines the data a farm check reports and how it is written as JSON. A FarmStatusView may hold a
 * FarmConfigSummaryView, which in turn holds a FarmPublicationView. Each enum has a table of words
 * that its codec takes as a template argument, and each view has a schema naming its keys and
 * saying which are left out when unset. An enumerator added here therefore needs a word row and a
 * larger table size, and a new member needs a schema entry to appear in the output. outcome_of
 * links the status to the command's outcome.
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
#include "output/command_outcome.hpp"

// `farm check`'s result and the short form of a draft it embeds: what the
// farm commands and the workflow summaries both read of a seller's farm.
namespace fenwold::services::farm {

enum class FarmPublicationState { published, not_published };
// These words are the JSON values themselves, so changing one changes what readers of the output
// see.
inline constexpr platform::json::EnumWords<FarmPublicationState, 2> farm_publication_state_words{{
    {FarmPublicationState::published, "published"},
    {FarmPublicationState::not_published, "not_published"},
}};

struct FarmPublicationView {
  // `{}` gives the first enumerator, which is `published`, so whoever fills this view has to set
  // both states explicitly.
  FarmPublicationState profile_state{};
  FarmPublicationState farm_state{};
  std::optional<std::string> profile_event_id{};
  std::optional<std::string> farm_event_id{};
  std::optional<std::uint64_t> profile_published_at{};  // Unix seconds
  std::optional<std::uint64_t> farm_published_at{};     // Unix seconds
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

enum class FarmStatusState { ready, unconfigured };
inline constexpr platform::json::EnumWords<FarmStatusState, 2> farm_status_state_words{{
    {FarmStatusState::ready, "ready"},
    {FarmStatusState::unconfigured, "unconfigured"},
}};

// The switch has no default, which lets a compiler that warns about unhandled enumerators point
// here when a state is added.
inline output::CommandOutcome outcome_of(FarmStatusState state) {
  switch (state) {
    case FarmStatusState::ready:
      return output::CommandOutcome::Success;
    case FarmStatusState::unconfigured:
      return output::CommandOutcome::Unconfigured;
  }
  // Reached only by a value outside the enumerators, which is undefined behaviour; a new state
  // needs its own case above.
  std::unreachable();
}

// Not checked: there was no draft to name an account.
enum class FarmAccountState { ready, missing, not_checked };
// `not_checked` keeps "no account was looked for" distinct from "looked for and not found", which
// `missing` reports.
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

// One shape serves both the ready and the unconfigured result; the optional members and lists
// carry what differs.
struct FarmStatusView {
  // As with the publication states, the enum members here start as `ready`, while the two flags
  // below start as false, so a builder must assign the states itself.
  FarmStatusState state{};
  std::string source{};
  std::string scope{};
  std::string path{};
  bool config_present = false;
  bool config_valid = false;
  FarmAccountState account_state{};
  FarmListingDefaultsState listing_defaults_state{};
  std::optional<FarmConfigSummaryView> config{};
  // Gap labels go here, whereas an encoder's refusal of a draft without gaps is told in `reason`.
  std::vector<std::string> missing{};
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

}  // namespace fenwold::services::farm

namespace fenwold::platform::json {

// These specialisations must be declared before anything instantiates the codecs for their enums,
// so they stay ahead of the schemas that use those types.
template <>
struct Codec<services::farm::FarmPublicationState>
    : WordEnumCodec<services::farm::FarmPublicationState,
                    services::farm::farm_publication_state_words> {};
template <>
struct Codec<services::farm::FarmStatusState>
    : WordEnumCodec<services::farm::FarmStatusState, services::farm::farm_status_state_words> {};
template <>
struct Codec<services::farm::FarmAccountState>
    : WordEnumCodec<services::farm::FarmAccountState, services::farm::farm_account_state_words> {};
template <>
struct Codec<services::farm::FarmListingDefaultsState>
    : WordEnumCodec<services::farm::FarmListingDefaultsState,
                    services::farm::farm_listing_defaults_state_words> {};

template <>
struct RecordSchema<services::farm::FarmPublicationView> {
  using View = services::farm::FarmPublicationView;
  static constexpr std::string_view name = "FarmPublicationView";
  // The two states are written in every case, the ids and times only when set: a draft with
  // nothing published gives just `profile_state` and `farm_state`.
  static constexpr FieldList fields{
      field("profile_state", &View::profile_state),
      field("farm_state", &View::farm_state),
      field("profile_event_id", &View::profile_event_id).omit_if_absent(),
      field("farm_event_id", &View::farm_event_id).omit_if_absent(),
      field("profile_published_at", &View::profile_published_at).omit_if_absent(),
      field("farm_published_at", &View::farm_published_at).omit_if_absent()};
};

template <>
struct RecordSchema<services::farm::FarmConfigSummaryView> {
  using View = services::farm::FarmConfigSummaryView;
  static constexpr std::string_view name = "FarmConfigSummaryView";
  // A missing name and a missing location look different to a reader: `name` is still written, as
  // "", while the `location_primary` key is left out.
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
struct RecordSchema<services::farm::FarmStatusView> {
  using View = services::farm::FarmStatusView;
  static constexpr std::string_view name = "FarmStatusView";
  // Eight keys, `state` to `listing_defaults_state`, are written every time, the flags even when
  // false. The last four appear only when they hold something, so a reader must take an absent
  // `missing` or `actions` as an empty list.
  static constexpr FieldList fields{field("state", &View::state),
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
