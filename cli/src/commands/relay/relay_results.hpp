#pragma once

#include "output/alternative.hpp"
#include "commands/relay/relay_views.hpp"

namespace fenwold::domain {

using RelayList = Alternative<struct RelayListTag, RelayListView>;

using RelayResults = AlternativeList<RelayList>;

}  // namespace fenwold::domain
