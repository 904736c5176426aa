#pragma once

#include "output/family_output.hpp"
#include "commands/listing/listing_get_views.hpp"
#include "commands/market/find_views.hpp"
#include "commands/sync/sync_views.hpp"

// `find` and the `market` family. `market update` reports as the sync
// actions do; `market view` shows a listing as `listing get` does.
namespace fenwold::commands::market {

using Find = output::Alternative<struct FindTag, FindView>;
using MarketSearch = output::Alternative<struct MarketSearchTag, FindView>;
using MarketUpdate = output::Alternative<struct MarketUpdateTag, commands::sync::SyncActionView>;
using MarketView = output::Alternative<struct MarketViewTag, commands::listing::ListingGetView>;

using FindCommandResults = output::AlternativeList<Find>;
using FindCommandOutput = output::FamilyOutput<FindCommandResults>;
using FindCommandResult = output::FamilyResult<FindCommandResults>;
using MarketResults = output::AlternativeList<MarketSearch, MarketUpdate, MarketView>;
using MarketOutput = output::FamilyOutput<MarketResults>;
using MarketResult = output::FamilyResult<MarketResults>;

}  // namespace fenwold::commands::market
