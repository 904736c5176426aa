/*
 * Defines what `local backup` and `local export` report and how it is written as JSON. A state
 * enum feeds both the word shown, through its codec, and the command's outcome, through
 * outcome_of, so a new state needs a change in the enum, the word table and the switch together.
 * The record schemas give the views their JSON keys.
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

namespace fenwold::commands::local {

using platform::json::EnumWords;

// The first enumerator is what an empty initializer gives, so code that makes a view has to set
// the state itself.
enum class LocalBackupState { backup_created, unconfigured };
// The 2 is the number of entries and has to grow with the enum.
inline constexpr EnumWords<LocalBackupState, 2> local_backup_state_words{{
    {LocalBackupState::backup_created, "backup created"},
    {LocalBackupState::unconfigured, "unconfigured"},
}};

enum class LocalExportState { exported, unconfigured };
inline constexpr EnumWords<LocalExportState, 2> local_export_state_words{{
    {LocalExportState::exported, "exported"},
    {LocalExportState::unconfigured, "unconfigured"},
}};

inline output::CommandOutcome outcome_of(LocalBackupState state) {
  // Without a default label the compiler can warn when a state has no case.
  switch (state) {
    case LocalBackupState::backup_created:
      return output::CommandOutcome::Success;
    case LocalBackupState::unconfigured:
      return output::CommandOutcome::Unconfigured;
  }
  // Reaching this point is undefined behavior, so the switch must return for every state.
  std::unreachable();
}

inline output::CommandOutcome outcome_of(LocalExportState state) {
  switch (state) {
    case LocalExportState::exported:
      return output::CommandOutcome::Success;
    case LocalExportState::unconfigured:
      return output::CommandOutcome::Unconfigured;
  }
  std::unreachable();
}

struct LocalBackupView {
  LocalBackupState state{};
  std::string source{};
  std::string file{};
  // Remains 0 when there was no replica to back up.
  std::uint64_t size_bytes = 0;
  std::string backup_format_version{};
  std::string replica_db_version{};
  // Set only while the state is unconfigured. The schema leaves the key out when this is empty.
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

struct LocalExportView {
  LocalExportState state{};
  std::string source{};
  std::string format{};  // "json" or "ndjson"
  std::string file{};
  // The json form counts as 1 record. The ndjson form counts its lines: 2 and one for each table,
  // so 5 for three tables.
  std::uint64_t records = 0;
  std::string export_version{};
  std::string schema_hash{};
  std::optional<std::string> reason{};
  std::vector<std::string> actions{};
};

}  // namespace fenwold::commands::local

namespace fenwold::platform::json {

template <>
struct Codec<commands::local::LocalBackupState>
    : WordEnumCodec<commands::local::LocalBackupState, commands::local::local_backup_state_words> {
};
template <>
struct Codec<commands::local::LocalExportState>
    : WordEnumCodec<commands::local::LocalExportState, commands::local::local_export_state_words> {
};

template <>
struct RecordSchema<commands::local::LocalBackupView> {
  using View = commands::local::LocalBackupView;
  static constexpr std::string_view name = "LocalBackupView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("file", &View::file),
      field("size_bytes", &View::size_bytes),
      field("backup_format_version", &View::backup_format_version),
      field("replica_db_version", &View::replica_db_version),
      field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions)};
};

template <>
struct RecordSchema<commands::local::LocalExportView> {
  using View = commands::local::LocalExportView;
  static constexpr std::string_view name = "LocalExportView";
  // A field added to the view reaches the JSON only if it is also listed here.
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("format", &View::format),
      field("file", &View::file),
      field("records", &View::records),
      field("export_version", &View::export_version),
      field("schema_hash", &View::schema_hash),
      field("reason", &View::reason).omit_if_absent(),
      field("actions", &View::actions)};
};

}  // namespace fenwold::platform::json
