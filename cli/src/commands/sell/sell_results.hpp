#pragma once

#include "output/alternative.hpp"
#include "commands/sell/sell_views.hpp"

namespace fenwold::domain {

using SellAdd = Alternative<struct SellAddTag, SellAddView>;
using SellShow = Alternative<struct SellShowTag, SellShowView>;
using SellCheck = Alternative<struct SellCheckTag, SellCheckView>;
using SellDraftMutation = Alternative<struct SellDraftMutationTag, SellDraftMutationView>;
using SellMutation = Alternative<struct SellMutationTag, SellMutationView>;

using SellResults =
    AlternativeList<SellAdd, SellShow, SellCheck, SellDraftMutation, SellMutation>;

}  // namespace fenwold::domain
