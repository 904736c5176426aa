#pragma once

#include "output/alternative.hpp"
#include "commands/rpc/rpc_views.hpp"

namespace fenwold::domain {

using RpcStatus = Alternative<struct RpcStatusTag, RpcStatusView>;
using RpcSessions = Alternative<struct RpcSessionsTag, RpcSessionsView>;

using RpcResults = AlternativeList<RpcStatus, RpcSessions>;

}  // namespace fenwold::domain
