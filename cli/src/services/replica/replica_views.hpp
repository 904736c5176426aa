/*
 * Defines what the init and status commands report about the local replica, and how those reports
 * become JSON. The enums supply the state words and the command outcomes, the structs carry the
 * values, and the schemas at the end bind JSON keys to members. A new member has to be added to
 * its schema as well as to its struct.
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

using platform::json::EnumWords;

enum class LocalInitState { initialized, ready };
inline constexpr EnumWords<LocalInitState, 2> local_init_state_words{{
    {LocalInitState::initialized, "initialized"},
    {LocalInitState::ready, "ready"},
}};

enum class LocalStatusState { ready, unconfigured };
inline constexpr EnumWords<LocalStatusState, 2> local_status_state_words{{
    {LocalStatusState::ready, "ready"},
    {LocalStatusState::unconfigured, "unconfigured"},
}};

// Both states succeed, so running init again on an existing replica is not reported as a failure.
inline output::CommandOutcome outcome_of(LocalInitState state) {
  switch (state) {
    case LocalInitState::initialized:
    case LocalInitState::ready:
      return output::CommandOutcome::Success;
  }
  std::unreachable();
}

// A missing replica yields Unconfigured rather than an error, so the view with its reason and
// suggested action can still be reported.
inline output::CommandOutcome outcome_of(LocalStatusState state) {
  switch (state) {
    case LocalStatusState::ready:
      return output::CommandOutcome::Success;
    case LocalStatusState::unconfigured:
      return output::CommandOutcome::Unconfigured;
  }
  std::unreachable();
}

// The init command fills this by position, and all members after the state are strings, so
// reordering them would compile and silently swap values.
struct LocalInitView {
  LocalInitState state{};  // initialized when this run created the file
  std::string source{};
  std::string local_root{};
  std::string replica_db{};  // "ready"
  std::string path{};
  std::string replica_db_version{};
  std::string backup_format_version{};
};

// Also filled by position, from five table counts of the same type; the order here must match the
// order of the lookups in the status command.
struct LocalReplicaCountsView {
  std::uint64_t farms = 0;
  std::uint64_t listings = 0;  // rows of trade_product
  std::uint64_t profiles = 0;
  std::uint64_t relays = 0;
  std::uint64_t event_states = 0;
};

// Holds the two counts taken from the sync status; both stay 0 when the replica is missing.
struct LocalReplicaSyncView {
  std::uint64_t expected_count = 0;
  std::uint64_t pending_count = 0;
};

// Built with designated initializers, which must follow the declaration order, so moving a member
// can break the code that builds it. Members left out there keep the defaults given here.
struct LocalStatusView {
  LocalStatusState state{};
  std::string source{};
  std::string local_root{};
  std::string replica_db{};  // "ready" or "missing"
  std::string path{};
  std::string replica_db_version{};     // empty when unconfigured
  std::string backup_format_version{};  // empty when unconfigured
  std::string schema_hash{};            // empty when unconfigured
  LocalReplicaCountsView counts{};
  LocalReplicaSyncView sync{};
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

}  // namespace fenwold::services::replica

namespace fenwold::platform::json {

// An explicit specialization must be declared before a use that would instantiate the primary
// template, so it sits in the same header as its enum.
template <>
struct Codec<services::replica::LocalInitState>
    : WordEnumCodec<services::replica::LocalInitState,
                    services::replica::local_init_state_words> {};
template <>
struct Codec<services::replica::LocalStatusState>
    : WordEnumCodec<services::replica::LocalStatusState,
                    services::replica::local_status_state_words> {};

// Keys are spelled out as strings, so renaming a C++ member leaves the JSON key unchanged.
template <>
struct RecordSchema<services::replica::LocalInitView> {
  using View = services::replica::LocalInitView;
  static constexpr std::string_view name = "LocalInitView";
  static constexpr FieldList fields{
      field("state", &View::state), field("source", &View::source),
      field("local_root", &View::local_root), field("replica_db", &View::replica_db),
      field("path", &View::path), field("replica_db_version", &View::replica_db_version),
      field("backup_format_version", &View::backup_format_version)};
};

template <>
struct RecordSchema<services::replica::LocalReplicaCountsView> {
  using View = services::replica::LocalReplicaCountsView;
  static constexpr std::string_view name = "LocalReplicaCountsView";
  // The "listings" key carries the row count of trade_product, so the output uses a different word
  // from the database.
  static constexpr FieldList fields{
      field("farms", &View::farms), field("listings", &View::listings),
      field("profiles", &View::profiles), field("relays", &View::relays),
      field("event_states", &View::event_states)};
};

template <>
struct RecordSchema<services::replica::LocalReplicaSyncView> {
  using View = services::replica::LocalReplicaSyncView;
  static constexpr std::string_view name = "LocalReplicaSyncView";
  static constexpr FieldList fields{field("expected_count", &View::expected_count),
                                    field("pending_count", &View::pending_count)};
};

template <>
struct RecordSchema<services::replica::LocalStatusView> {
  using View = services::replica::LocalStatusView;
  static constexpr std::string_view name = "LocalStatusView";
  // The two nested views rely on their own schemas above. Only the reason is marked to be left out
  // when absent, which is the case for a ready replica; the other fields carry no such mark.
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("local_root", &View::local_root),
      field("replica_db", &View::replica_db),
      field("path", &View::path),
      field("replica_db_version", &View::replica_db_version),
      field("backup_format_version", &View::backup_format_version),
      field("schema_hash", &View::schema_hash),
      field("counts", &View::counts),
      field("sync", &View::sync),
      field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions)};
};

}  // namespace fenwold::platform::json
