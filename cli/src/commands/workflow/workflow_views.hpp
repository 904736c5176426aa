/*
 * Defines the data that `setup` and `status` report and how it maps to JSON. The work functions
 * fill a view, `outcome_of` turns its state into a command outcome, and the record schemas at the
 * end pair each key with a view member. The state enums are written as words through their tables,
 * which the codecs pick up by type. A new state therefore needs an enumerator, a table row and,
 * for the two command states, a case in `outcome_of`.
 */
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "services/account/account_summary_views.hpp"
#include "services/replica/replica_views.hpp"
#include "services/relay/relay_readiness.hpp"
#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "output/command_outcome.hpp"

// The readiness summaries of `setup <ROLE>` and `status`. Every key is
// always written, lists also when empty.
namespace fenwold::commands::workflow {

enum class StatusState { ready, unconfigured };
// The row count is part of the type, so adding a state means raising the number as well as adding
// its row.
inline constexpr platform::json::EnumWords<StatusState, 2> status_state_words{{
    {StatusState::ready, "ready"},
    {StatusState::unconfigured, "unconfigured"},
}};

enum class SetupState { saved, unconfigured };
inline constexpr platform::json::EnumWords<SetupState, 2> setup_state_words{{
    {SetupState::saved, "saved"},
    {SetupState::unconfigured, "unconfigured"},
}};

// The seller's farm as the summaries see it.
enum class FarmReadinessState { missing, account_missing, draft, published };
inline constexpr platform::json::EnumWords<FarmReadinessState, 4> farm_readiness_state_words{{
    {FarmReadinessState::missing, "missing"},
    {FarmReadinessState::account_missing, "account_missing"},
    {FarmReadinessState::draft, "draft"},
    {FarmReadinessState::published, "published"},
}};

// The switch has no default, which lets a compiler warn when a new enumerator is not handled. A
// value outside the enumerators would reach `std::unreachable()`, which is undefined behavior.
inline output::CommandOutcome outcome_of(SetupState state) {
  switch (state) {
    case SetupState::saved:
      return output::CommandOutcome::Success;
    case SetupState::unconfigured:
      return output::CommandOutcome::Unconfigured;
  }
  std::unreachable();
}

inline output::CommandOutcome outcome_of(StatusState state) {
  switch (state) {
    case StatusState::ready:
      return output::CommandOutcome::Success;
    case StatusState::unconfigured:
      return output::CommandOutcome::Unconfigured;
  }
  std::unreachable();
}

struct StatusView {
  // Value initialization picks the first enumerator, so an untouched view already reads as
  // `ready`. Code that builds one has to lower the state itself when something is missing.
  StatusState state{};
  std::string source{};
  services::account::AccountResolutionView account_resolution{};
  services::replica::LocalStatusState local_state{};
  std::string local_root{};
  services::relay::RelayReadiness relay_state{};
  // Filled from the same URL list as `relay_state`: zero goes with unconfigured, one or more with
  // configured.
  std::uint64_t relay_count = 0;
  FarmReadinessState farm_state{};
  std::vector<std::string> ready{};
  std::vector<std::string> needs_attention{};
  std::vector<std::string> next{};
};

// Has the members of `StatusView` plus `role`, with its own state type. `setup` fills it by moving
// the members out of a `StatusView`, so a field meant for both commands has to be added to both
// structs and copied there.
struct SetupView {
  // Starts as `saved`, the first enumerator, unless the builder sets it.
  SetupState state{};
  std::string source{};
  std::string role{};  // "seller", "buyer" or "both"
  services::account::AccountResolutionView account_resolution{};
  services::replica::LocalStatusState local_state{};
  std::string local_root{};
  services::relay::RelayReadiness relay_state{};
  std::uint64_t relay_count = 0;
  FarmReadinessState farm_state{};
  std::vector<std::string> ready{};
  std::vector<std::string> needs_attention{};
  std::vector<std::string> next{};
};

}  // namespace fenwold::commands::workflow

namespace fenwold::platform::json {

// These specializations connect each enum to its word table, so a state field is encoded as a word
// such as "account_missing" and not as a number.
template <>
struct Codec<commands::workflow::StatusState>
    : WordEnumCodec<commands::workflow::StatusState, commands::workflow::status_state_words> {};
template <>
struct Codec<commands::workflow::SetupState>
    : WordEnumCodec<commands::workflow::SetupState, commands::workflow::setup_state_words> {};
template <>
struct Codec<commands::workflow::FarmReadinessState>
    : WordEnumCodec<commands::workflow::FarmReadinessState,
                    commands::workflow::farm_readiness_state_words> {};

template <>
struct RecordSchema<commands::workflow::StatusView> {
  using View = commands::workflow::StatusView;
  static constexpr std::string_view name = "StatusView";
  // Keys are spelled out apart from the member names, so renaming a member leaves the JSON key as
  // it was. A member added to the view stays out of the record until it gets an entry here.
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("account_resolution", &View::account_resolution),
      field("local_state", &View::local_state),
      field("local_root", &View::local_root),
      field("relay_state", &View::relay_state),
      field("relay_count", &View::relay_count),
      field("farm_state", &View::farm_state),
      field("ready", &View::ready),
      field("needs_attention", &View::needs_attention),
      field("next", &View::next)};
};

template <>
struct RecordSchema<commands::workflow::SetupView> {
  using View = commands::workflow::SetupView;
  static constexpr std::string_view name = "SetupView";
  // Matches the `StatusView` keys, with `role` added after `source`.
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("role", &View::role),
      field("account_resolution", &View::account_resolution),
      field("local_state", &View::local_state),
      field("local_root", &View::local_root),
      field("relay_state", &View::relay_state),
      field("relay_count", &View::relay_count),
      field("farm_state", &View::farm_state),
      field("ready", &View::ready),
      field("needs_attention", &View::needs_attention),
      field("next", &View::next)};
};

}  // namespace fenwold::platform::json
