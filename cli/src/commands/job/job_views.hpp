/*
 * Defines the records that `job get`, `job list` and `job watch` report, and how they become JSON.
 * Each command has a state enum with a table of words, and an outcome_of overload that turns the
 * state into a command outcome. The Codec specializations at the end are built on the word tables,
 * and the RecordSchema specializations tie JSON names to view members. A new state therefore
 * touches its enum, table and switch, and a new member touches its view and schema.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/word_enum.hpp"
#include "output/command_outcome.hpp"
#include "output/own_or_reported_state.hpp"
#include "services/daemon/job_views.hpp"

namespace fenwold::commands::job {

enum class JobGetState { ready, missing, unconfigured, unavailable, error };
// The second template argument matches the number of enumerators, so a new state needs a row here
// and a higher count.
inline constexpr platform::json::EnumWords<JobGetState, 5> job_get_state_words{{
    {JobGetState::ready, "ready"},
    {JobGetState::missing, "missing"},
    {JobGetState::unconfigured, "unconfigured"},
    {JobGetState::unavailable, "unavailable"},
    {JobGetState::error, "error"},
}};

// A job that is not there is still an answer.
inline output::CommandOutcome outcome_of(JobGetState state) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a state added without an outcome.
  switch (state) {
    case JobGetState::ready:
    case JobGetState::missing:
      return output::CommandOutcome::Success;
    case JobGetState::unconfigured:
      return output::CommandOutcome::Unconfigured;
    case JobGetState::unavailable:
      return output::CommandOutcome::Unavailable;
    case JobGetState::error:
      return output::CommandOutcome::Error;
  }
  // Arriving here is undefined behaviour, so a state made by casting an integer has to be one of
  // the enumerators before it is passed in.
  std::unreachable();
}

// `job get`: the job exactly when the state is ready.
struct JobGetView {
  // Value initialisation gives the first enumerator, ready, so code that builds a view has to set
  // the state on each failing path.
  JobGetState state{};
  std::string source{};
  std::string rpc_url{};
  std::string lookup{};  // the key as typed
  std::optional<std::string> reason{};
  std::optional<services::daemon::JobDetailView> job{};
  std::vector<std::string> actions{};
};

enum class JobListState { ready, empty, unconfigured, unavailable, error };
inline constexpr platform::json::EnumWords<JobListState, 5> job_list_state_words{{
    {JobListState::ready, "ready"},
    {JobListState::empty, "empty"},
    {JobListState::unconfigured, "unconfigured"},
    {JobListState::unavailable, "unavailable"},
    {JobListState::error, "error"},
}};

// An empty list is an answer too and counts as success; only a daemon that could not be asked, or
// an error, changes the outcome.
inline output::CommandOutcome outcome_of(JobListState state) {
  switch (state) {
    case JobListState::ready:
    case JobListState::empty:
      return output::CommandOutcome::Success;
    case JobListState::unconfigured:
      return output::CommandOutcome::Unconfigured;
    case JobListState::unavailable:
      return output::CommandOutcome::Unavailable;
    case JobListState::error:
      return output::CommandOutcome::Error;
  }
  std::unreachable();
}

// `job list`, the jobs in the daemon's order.
struct JobListView {
  JobListState state{};
  std::string source{};
  std::string rpc_url{};
  // Set from jobs.size() once the list has arrived, so it stays 0 when the call failed; `state`
  // tells that apart from a list with no jobs.
  std::uint64_t count = 0;
  std::optional<std::string> reason{};
  std::vector<services::daemon::JobSummaryView> jobs{};
  std::vector<std::string> actions{};
};

// One poll of `job watch`; also its NDJSON line.
struct JobWatchFrameView {
  std::uint64_t sequence = 0;  // from 1
  std::uint64_t observed_at_unix = 0;
  std::string state{};
  bool terminal = false;
  std::string signer{};
  std::optional<std::string> signer_session_id{};
  std::string summary{};
};

// Where a watch stopped when the job had not finished; a finished watch
// reports the job's status.
enum class JobWatchStop { watching, missing, unconfigured, unavailable, error };
inline constexpr platform::json::EnumWords<JobWatchStop, 5> job_watch_stop_words{{
    {JobWatchStop::watching, "watching"},
    {JobWatchStop::missing, "missing"},
    {JobWatchStop::unconfigured, "unconfigured"},
    {JobWatchStop::unavailable, "unavailable"},
    {JobWatchStop::error, "error"},
}};

// Stopping while still watching is a success: with `--frames 3` and three polls of an unfinished
// job, the watch did what was asked.
inline output::CommandOutcome outcome_of(JobWatchStop stop) {
  switch (stop) {
    case JobWatchStop::watching:
    case JobWatchStop::missing:
      return output::CommandOutcome::Success;
    case JobWatchStop::unconfigured:
      return output::CommandOutcome::Unconfigured;
    case JobWatchStop::unavailable:
      return output::CommandOutcome::Unavailable;
    case JobWatchStop::error:
      return output::CommandOutcome::Error;
  }
  std::unreachable();
}

struct JobWatchView {
  // Two kinds of value share this field: a JobWatchStop chosen by the watch itself, or the status
  // word of a finished job. Readers cannot assume one of the five stop words.
  output::OwnOrReportedState<JobWatchStop> state{};
  std::string source{};
  std::string rpc_url{};
  std::string job_id{};  // the key as typed
  std::uint64_t interval_ms = 0;
  std::optional<std::string> reason{};
  // Holds one entry per poll that found the job, in poll order, so it is empty when the first poll
  // fails or finds no job.
  std::vector<JobWatchFrameView> frames{};
  std::vector<std::string> actions{};
};

}  // namespace fenwold::commands::job

namespace fenwold::platform::json {

// A specialization has to be declared in a namespace enclosing its primary template, so these sit
// outside commands::job, and it must be seen before the first use that would instantiate it.
template <>
struct Codec<commands::job::JobGetState>
    : WordEnumCodec<commands::job::JobGetState, commands::job::job_get_state_words> {};
template <>
struct Codec<commands::job::JobListState>
    : WordEnumCodec<commands::job::JobListState, commands::job::job_list_state_words> {};

template <>
struct Codec<commands::job::JobWatchStop>
    : WordEnumCodec<commands::job::JobWatchStop, commands::job::job_watch_stop_words> {};

template <>
struct RecordSchema<commands::job::JobGetView> {
  using View = commands::job::JobGetView;
  static constexpr std::string_view name = "JobGetView";
  // The JSON name is a string separate from the member, so renaming a member leaves the output
  // alone while editing the string changes it for consumers.
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("rpc_url", &View::rpc_url),
      field("lookup", &View::lookup),
      field("reason", &View::reason).omit_if_absent(),
      field("job", &View::job).omit_if_absent(),
      field("actions", &View::actions).or_default().omit_if_empty(),
  };
};

template <>
struct RecordSchema<commands::job::JobListView> {
  using View = commands::job::JobListView;
  static constexpr std::string_view name = "JobListView";
  // `jobs` has no omission rule, unlike `reason` and `actions`, so a list without jobs still
  // carries the field beside a count of 0.
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("rpc_url", &View::rpc_url),
      field("count", &View::count),
      field("reason", &View::reason).omit_if_absent(),
      field("jobs", &View::jobs),
      field("actions", &View::actions).or_default().omit_if_empty(),
  };
};

// The elements of JobWatchView::frames use this schema as well, so a change here alters both the
// single lines and the final record.
template <>
struct RecordSchema<commands::job::JobWatchFrameView> {
  using View = commands::job::JobWatchFrameView;
  static constexpr std::string_view name = "JobWatchFrameView";
  static constexpr FieldList fields{
      field("sequence", &View::sequence),
      field("observed_at_unix", &View::observed_at_unix),
      field("state", &View::state),
      field("terminal", &View::terminal),
      field("signer", &View::signer),
      field("signer_session_id", &View::signer_session_id).omit_if_absent(),
      field("summary", &View::summary),
  };
};

template <>
struct RecordSchema<commands::job::JobWatchView> {
  using View = commands::job::JobWatchView;
  static constexpr std::string_view name = "JobWatchView";
  static constexpr FieldList fields{
      field("state", &View::state),
      field("source", &View::source),
      field("rpc_url", &View::rpc_url),
      field("job_id", &View::job_id),
      field("interval_ms", &View::interval_ms),
      field("reason", &View::reason).omit_if_absent(),
      field("frames", &View::frames),
      field("actions", &View::actions).or_default().omit_if_empty(),
  };
};

}  // namespace fenwold::platform::json
