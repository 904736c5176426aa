#pragma once

#include "output/family_output.hpp"
#include "services/daemon/rpc_views.hpp"

namespace fenwold::commands::rpc {

using RpcStatus = output::Alternative<struct RpcStatusTag, services::daemon::RpcStatusView>;
using RpcSessions = output::Alternative<struct RpcSessionsTag, services::daemon::RpcSessionsView>;

using RpcResults = output::AlternativeList<RpcStatus, RpcSessions>;
using RpcOutput = output::FamilyOutput<RpcResults>;
using RpcResult = output::FamilyResult<RpcResults>;

}  // namespace fenwold::commands::rpc
