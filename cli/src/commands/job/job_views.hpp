#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "services/daemon/job_views.hpp"
#include "fenwold/platform/json/record.hpp"

namespace fenwold::domain {

// `job get`: the job exactly when the state is "ready".
struct JobGetView {
  std::string state{};  // "ready", "missing", "unconfigured", "unavailable", "error"
  std::string source{};
  std::string rpc_url{};
  std::string lookup{};  // the key as typed
  std::optional<std::string> reason{};
  std::optional<JobDetailView> job{};
  std::vector<std::string> actions{};
};

// `job list`, the jobs in the daemon's order.
struct JobListView {
  std::string state{};  // "ready", "empty", or a failure state
  std::string source{};
  std::string rpc_url{};
  std::uint64_t count = 0;
  std::optional<std::string> reason{};
  std::vector<JobSummaryView> jobs{};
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

struct JobWatchView {
  std::string state{};  // the job's final state, "watching", or a failure state
  std::string source{};
  std::string rpc_url{};
  std::string job_id{};  // the key as typed
  std::uint64_t interval_ms = 0;
  std::optional<std::string> reason{};
  std::vector<JobWatchFrameView> frames{};
  std::vector<std::string> actions{};
};

}  // namespace fenwold::domain

namespace fenwold::platform::json {

template <>
struct RecordSchema<domain::JobGetView> {
  using View = domain::JobGetView;
  static constexpr std::string_view name = "JobGetView";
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
struct RecordSchema<domain::JobListView> {
  using View = domain::JobListView;
  static constexpr std::string_view name = "JobListView";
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

template <>
struct RecordSchema<domain::JobWatchFrameView> {
  using View = domain::JobWatchFrameView;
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
struct RecordSchema<domain::JobWatchView> {
  using View = domain::JobWatchView;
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
