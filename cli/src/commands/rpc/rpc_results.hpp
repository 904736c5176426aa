#pragma once

#include "output/family_output.hpp"
#include "commands/rpc/rpc_views.hpp"

namespace fenwold::commands::rpc {

using RpcStatus = output::Alternative<struct RpcStatusTag, RpcStatusView>;
using RpcSessions = output::Alternative<struct RpcSessionsTag, RpcSessionsView>;

using RpcResults = output::AlternativeList<RpcStatus, RpcSessions>;
using RpcOutput = output::FamilyOutput<RpcResults>;
using RpcResult = output::FamilyResult<RpcResults>;

}  // namespace fenwold::commands::rpc
