/*
 * Defines what commands show of a bridge job: in full, as a row of a list, or as the job a command
 * sent, each with the schema for its JSON form. The detail and summary views are filled from
 * BridgeJobRemote by the job mapping, and the detail view also feeds the frames of a watch. The
 * member names here differ in places from the daemon's, so these schemas and those of the records
 * can change apart from each other.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fenwold/platform/json/record.hpp"

namespace fenwold::services::daemon {

// One durable bridge job of the daemon, in full.
struct JobDetailView {
  std::string id{};
  std::string command{};  // "farm.publish", "order.submit", ... or the daemon's own name
  // Holds the record's `status`. Whether the job has ended is told by `terminal` beside it, so
  // code need not know the daemon's status words.
  std::string state{};
  bool terminal = false;
  // Filled from the record's signer_mode; the session, if there is one, stands in
  // signer_session_id.
  std::string signer{};
  std::optional<std::string> signer_session_id{};
  std::uint64_t requested_at_unix = 0;
  // watch_frame_of uses this as the observed time and falls back to requested_at_unix for none: a
  // job requested at 100 is observed at 100 until it has a completion time, and at 130 once it
  // completed at 130.
  std::optional<std::uint64_t> completed_at_unix{};
  bool recovered_after_restart = false;
  std::optional<std::string> event_id{};
  std::optional<std::string> event_addr{};
  std::string delivery_policy{};
  std::optional<std::uint64_t> delivery_quorum{};
  std::uint64_t relay_count = 0;
  std::uint64_t acknowledged_relay_count = 0;
  std::uint64_t required_acknowledged_relay_count = 0;
  std::uint64_t attempt_count = 0;
  std::string relay_outcome_summary{};
  std::vector<std::string> attempt_summaries{};
};

// One job of a job list.
struct JobSummaryView {
  // A row has no relay outcome or attempts; for those, bridge_job has to be asked with this id.
  std::string id{};
  std::string command{};
  std::string state{};
  bool terminal = false;
  std::string signer{};
  std::optional<std::string> signer_session_id{};
  std::uint64_t requested_at_unix = 0;
  std::optional<std::uint64_t> completed_at_unix{};
  bool recovered_after_restart = false;
};

// A bridge job as the command that sent it (or would send it) saw it,
// shown with --print-job; `Status` is the command's own states or the
// daemon's job status as it answered.
template <class Status>
struct SentJobView {
  std::string rpc_method{};
  // Value-initialized, so it starts as an empty string for a text Status and as the enumerator
  // with value 0, if there is one, for an enum.
  Status state{};
  std::optional<std::string> job_id{};
  std::optional<std::string> idempotency_key{};
  // Kept apart from signer_session_id, so the session asked for and the session reported can stand
  // side by side even where they differ.
  std::optional<std::string> requested_signer_session_id{};
  std::optional<std::string> signer_mode{};
  std::optional<std::string> signer_session_id{};
};

}  // namespace fenwold::services::daemon

namespace fenwold::platform::json {

// One partial specialization serves every Status, but Status itself needs a JSON form; an enum can
// get one from a Codec, as DaemonFailureState does.
template <class Status>
struct RecordSchema<services::daemon::SentJobView<Status>> {
  using View = services::daemon::SentJobView<Status>;
  // The same name for every Status, so it does not tell one instantiation from another.
  static constexpr std::string_view name = "SentJobView";
  static constexpr FieldList fields{
      field("rpc_method", &View::rpc_method),
      field("state", &View::state),
      field("job_id", &View::job_id).omit_if_absent(),
      field("idempotency_key", &View::idempotency_key).omit_if_absent(),
      field("requested_signer_session_id", &View::requested_signer_session_id).omit_if_absent(),
      field("signer_mode", &View::signer_mode).omit_if_absent(),
      field("signer_session_id", &View::signer_session_id).omit_if_absent()};
};

template <>
struct RecordSchema<services::daemon::JobDetailView> {
  using View = services::daemon::JobDetailView;
  static constexpr std::string_view name = "JobDetailView";
  // What the daemon sends as "status" and "signer_mode" is written here as "state" and "signer".
  // The attempt list is left out when empty and defaults when missing, so an empty list survives
  // being written and read back.
  static constexpr FieldList fields{
      field("id", &View::id),
      field("command", &View::command),
      field("state", &View::state),
      field("terminal", &View::terminal),
      field("signer", &View::signer),
      field("signer_session_id", &View::signer_session_id).omit_if_absent(),
      field("requested_at_unix", &View::requested_at_unix),
      field("completed_at_unix", &View::completed_at_unix).omit_if_absent(),
      field("recovered_after_restart", &View::recovered_after_restart),
      field("event_id", &View::event_id).omit_if_absent(),
      field("event_addr", &View::event_addr).omit_if_absent(),
      field("delivery_policy", &View::delivery_policy),
      field("delivery_quorum", &View::delivery_quorum).omit_if_absent(),
      field("relay_count", &View::relay_count),
      field("acknowledged_relay_count", &View::acknowledged_relay_count),
      field("required_acknowledged_relay_count", &View::required_acknowledged_relay_count),
      field("attempt_count", &View::attempt_count),
      field("relay_outcome_summary", &View::relay_outcome_summary),
      field("attempt_summaries", &View::attempt_summaries).or_default().omit_if_empty(),
  };
};

template <>
struct RecordSchema<services::daemon::JobSummaryView> {
  using View = services::daemon::JobSummaryView;
  static constexpr std::string_view name = "JobSummaryView";
  // All nine keys also stand in the schema of JobDetailView, with the same names and the same
  // omissions, so a reader can treat a list row and a single job alike. A change to one of them
  // belongs in both.
  static constexpr FieldList fields{
      field("id", &View::id),
      field("command", &View::command),
      field("state", &View::state),
      field("terminal", &View::terminal),
      field("signer", &View::signer),
      field("signer_session_id", &View::signer_session_id).omit_if_absent(),
      field("requested_at_unix", &View::requested_at_unix),
      field("completed_at_unix", &View::completed_at_unix).omit_if_absent(),
      field("recovered_after_restart", &View::recovered_after_restart),
  };
};

}  // namespace fenwold::platform::json
