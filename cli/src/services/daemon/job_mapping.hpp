#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "services/daemon/job_views.hpp"
#include "services/daemon/rpc_views.hpp"
#include "services/daemon/bridge_records.hpp"

namespace fenwold::services::daemon {

// The command a job shows for the daemon method that created it; names
// outside the four publish methods are shown unchanged.
std::string map_job_command(std::string_view command);

JobDetailView map_job_detail_view(const BridgeJobRemote& job);
JobSummaryView map_job_summary_view(const BridgeJobRemote& job);
RpcSessionView map_session_view(const Nip46SessionRemote& session);

// One poll of `job` as a watch keeps it, numbered `sequence` from 1: the
// frame records of `job watch` and `order watch` have these members, and
// differ only in how they are written.
template <class Frame>
Frame watch_frame_of(const JobDetailView& job, std::uint64_t sequence) {
  return {.sequence = sequence,
          .observed_at_unix = job.completed_at_unix.value_or(job.requested_at_unix),
          .state = job.state,
          .terminal = job.terminal,
          .signer = job.signer,
          .signer_session_id = job.signer_session_id,
          .summary = job.relay_outcome_summary};
}

}  // namespace fenwold::services::daemon
