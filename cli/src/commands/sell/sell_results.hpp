#pragma once

#include "output/family_output.hpp"
#include "commands/sell/sell_views.hpp"

namespace fenwold::commands::sell {

using SellAdd = output::Alternative<struct SellAddTag, SellAddView>;
using SellShow = output::Alternative<struct SellShowTag, SellShowView>;
using SellCheck = output::Alternative<struct SellCheckTag, SellCheckView>;
using SellDraftMutation = output::Alternative<struct SellDraftMutationTag, SellDraftMutationView>;
using SellMutation = output::Alternative<struct SellMutationTag, SellMutationView>;

using SellResults =
    output::AlternativeList<SellAdd, SellShow, SellCheck, SellDraftMutation, SellMutation>;
using SellOutput = output::FamilyOutput<SellResults>;
using SellResult = output::FamilyResult<SellResults>;

}  // namespace fenwold::commands::sell
