#pragma once

#include "output/alternative.hpp"
#include "commands/relay/relay_views.hpp"

namespace fenwold::commands::relay {

using RelayList = output::Alternative<struct RelayListTag, RelayListView>;

using RelayResults = output::AlternativeList<RelayList>;

}  // namespace fenwold::commands::relay
