#pragma once

#include "output/alternative.hpp"
#include "commands/net/net_status_view.hpp"

namespace fenwold::commands::net {

using NetStatus = output::Alternative<struct NetStatusTag, NetStatusView>;

using NetResults = output::AlternativeList<NetStatus>;

}  // namespace fenwold::commands::net
