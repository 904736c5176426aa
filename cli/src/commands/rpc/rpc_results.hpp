#pragma once

#include "output/alternative.hpp"
#include "commands/rpc/rpc_views.hpp"

namespace fenwold::commands::rpc {

using RpcStatus = output::Alternative<struct RpcStatusTag, RpcStatusView>;
using RpcSessions = output::Alternative<struct RpcSessionsTag, RpcSessionsView>;

using RpcResults = output::AlternativeList<RpcStatus, RpcSessions>;

}  // namespace fenwold::commands::rpc
