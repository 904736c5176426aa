#pragma once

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

}  // namespace fenwold::services::daemon
