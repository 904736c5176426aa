#pragma once

#include "output/family_output.hpp"
#include "commands/net/net_status_view.hpp"

namespace fenwold::commands::net {

using NetStatus = output::Alternative<struct NetStatusTag, NetStatusView>;

using NetResults = output::AlternativeList<NetStatus>;
using NetOutput = output::FamilyOutput<NetResults>;
using NetResult = output::FamilyResult<NetResults>;

}  // namespace fenwold::commands::net
