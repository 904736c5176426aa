#pragma once

#include "output/alternative.hpp"
#include "commands/net/net_status_view.hpp"

namespace fenwold::domain {

using NetStatus = Alternative<struct NetStatusTag, NetStatusView>;

using NetResults = AlternativeList<NetStatus>;

}  // namespace fenwold::domain
