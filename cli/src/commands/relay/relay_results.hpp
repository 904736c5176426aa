#pragma once

#include "output/family_output.hpp"
#include "commands/relay/relay_views.hpp"

namespace fenwold::commands::relay {

using RelayList = output::Alternative<struct RelayListTag, RelayListView>;

using RelayResults = output::AlternativeList<RelayList>;
using RelayOutput = output::FamilyOutput<RelayResults>;
using RelayResult = output::FamilyResult<RelayResults>;

}  // namespace fenwold::commands::relay
