/*
 * Defines the records that the sync status and sync action commands report, the words their states
 * are written as, and the outcome a sync or action state gives a command. A producer fills a
 * status or action view, nesting a freshness and a queue view in it. `outcome_of` turns the view's
 * state into a command outcome, while the codecs and record schemas at the end describe the same
 * view to the JSON layer. A new state therefore touches its word table and its `outcome_of`
 * switch, and a new member touches its schema.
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

namespace fenwold::services::replica {

// Whether the replica holds any event.
enum class FreshnessState { synced, never };
// The number of words is a template argument beside the table, so an added enumerator needs both a
// new row and a larger count.
inline constexpr platform::json::EnumWords<FreshnessState, 2> freshness_state_words{{
    {FreshnessState::synced, "synced"},
    {FreshnessState::never, "never"},
}};

// Unconfigured when the replica is missing or no relay is configured.
enum class SyncState { ready, unconfigured };
inline constexpr platform::json::EnumWords<SyncState, 2> sync_state_words{{
    {SyncState::ready, "ready"},
    {SyncState::unconfigured, "unconfigured"},
}};

// Relay transfer is not part of the client: a configured replica is
// unavailable for pull and push.
enum class SyncActionState { unconfigured, unavailable };
inline constexpr platform::json::EnumWords<SyncActionState, 2> sync_action_state_words{{
    {SyncActionState::unconfigured, "unconfigured"},
    {SyncActionState::unavailable, "unavailable"},
}};

// There is no default label, so a compiler can warn when a new enumerator lacks a case. A value
// outside the enumerators would run into std::unreachable, which is undefined behaviour.
inline output::CommandOutcome outcome_of(SyncState state) {
  switch (state) {
    case SyncState::ready:
      return output::CommandOutcome::Success;
    case SyncState::unconfigured:
      return output::CommandOutcome::Unconfigured;
  }
  std::unreachable();
}

// Neither state maps to Success, so a command that takes its outcome from an action view ends as
// unconfigured or unavailable even when the replica itself is in order.
inline output::CommandOutcome outcome_of(SyncActionState state) {
  switch (state) {
    case SyncActionState::unconfigured:
      return output::CommandOutcome::Unconfigured;
    case SyncActionState::unavailable:
      return output::CommandOutcome::Unavailable;
  }
  std::unreachable();
}

// How old the replica's newest recorded event is.
struct SyncFreshnessView {
  // Value-initialised, this is the first enumerator, `synced`, beside an empty display, so a view
  // of an empty replica must set `never` explicitly.
  FreshnessState state{};
  std::string display{};  // "never synced", "synced now", "synced 5m ago", ...
  // Seconds from the event to the moment of the look: an event at 880 seen at 1000 gives 120.
  // Empty means no event at all, which is different from 0, the age of an event from this very
  // second or from the future.
  std::optional<std::uint64_t> age_seconds{};
  // Kept as stored even when it lies ahead of the clock, so it can't be recomputed from
  // `age_seconds` in that case.
  std::optional<std::uint64_t> last_event_at{};  // Unix seconds
};

// Replica-derived events that should be published, and those still waiting.
struct SyncQueueView {
  std::uint64_t expected_count = 0;
  std::uint64_t pending_count = 0;
};

struct SyncStatusView {
  // Starts as `ready`, the first enumerator, so code that builds an unconfigured view has to set
  // it.
  SyncState state{};
  std::string source{};
  std::string local_root{};
  std::string replica_db{};  // "ready" or "missing"
  std::uint64_t relay_count = 0;
  std::string publish_policy{};  // always "any"
  SyncFreshnessView freshness{};
  SyncQueueView queue{};
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

// `sync pull`, `sync push` and `market update`: the direction, then the
// status fields.
struct SyncActionView {
  std::string direction{};  // "pull" or "push"
  // Starts as `unconfigured`, the first enumerator here, unlike the state of `SyncStatusView`.
  SyncActionState state{};
  std::string source{};
  std::string local_root{};
  std::string replica_db{};
  std::uint64_t relay_count = 0;
  std::string publish_policy{};
  SyncFreshnessView freshness{};
  SyncQueueView queue{};
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

}  // namespace fenwold::services::replica

namespace fenwold::platform::json {

// These specialisations have to be declared before anything instantiates the codec of the same
// enum, so they stand in this header next to the types and ahead of the schemas with such fields.
template <>
struct Codec<services::replica::FreshnessState>
    : WordEnumCodec<services::replica::FreshnessState, services::replica::freshness_state_words> {};
template <>
struct Codec<services::replica::SyncState>
    : WordEnumCodec<services::replica::SyncState, services::replica::sync_state_words> {};
template <>
struct Codec<services::replica::SyncActionState>
    : WordEnumCodec<services::replica::SyncActionState,
                    services::replica::sync_action_state_words> {};

template <>
struct RecordSchema<services::replica::SyncFreshnessView> {
  using View = services::replica::SyncFreshnessView;
  static constexpr std::string_view name = "SyncFreshnessView";
  // Both optional members are marked for omission, so a replica that never synced is described by
  // its state and display alone.
  static constexpr FieldList fields{
      field("state", &View::state), field("display", &View::display),
      field("age_seconds", &View::age_seconds).omit_if_absent(),
      field("last_event_at", &View::last_event_at).omit_if_absent()};
};

template <>
struct RecordSchema<services::replica::SyncQueueView> {
  using View = services::replica::SyncQueueView;
  static constexpr std::string_view name = "SyncQueueView";
  static constexpr FieldList fields{field("expected_count", &View::expected_count),
                                    field("pending_count", &View::pending_count)};
};

template <>
struct RecordSchema<services::replica::SyncStatusView> {
  using View = services::replica::SyncStatusView;
  static constexpr std::string_view name = "SyncStatusView";
  // Names and member pointers are paired by hand: a member added to the struct but not to this
  // list stays out of the record.
  static constexpr FieldList fields{
      field("state", &View::state),           field("source", &View::source),
      field("local_root", &View::local_root), field("replica_db", &View::replica_db),
      field("relay_count", &View::relay_count), field("publish_policy", &View::publish_policy),
      field("freshness", &View::freshness),   field("queue", &View::queue),
      field("reason", &View::reason).omit_if_absent(), field("actions", &View::actions)};
};

template <>
struct RecordSchema<services::replica::SyncActionView> {
  using View = services::replica::SyncActionView;
  static constexpr std::string_view name = "SyncActionView";
  // Repeats the status fields after `direction`. Renaming or adding a status field means changing
  // both lists if the two records are to stay alike.
  static constexpr FieldList fields{
      field("direction", &View::direction),   field("state", &View::state),
      field("source", &View::source),         field("local_root", &View::local_root),
      field("replica_db", &View::replica_db), field("relay_count", &View::relay_count),
      field("publish_policy", &View::publish_policy), field("freshness", &View::freshness),
      field("queue", &View::queue),           field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions)};
};

}  // namespace fenwold::platform::json
