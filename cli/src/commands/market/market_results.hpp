#pragma once

#include "output/alternative.hpp"
#include "commands/listing/listing_get_views.hpp"
#include "commands/market/find_views.hpp"
#include "commands/sync/sync_views.hpp"

// `find` and the `market` family. `market update` reports as the sync
// actions do; `market view` shows a listing as `listing get` does.
namespace fenwold::domain {

using Find = Alternative<struct FindTag, FindView>;
using MarketSearch = Alternative<struct MarketSearchTag, FindView>;
using MarketUpdate = Alternative<struct MarketUpdateTag, SyncActionView>;
using MarketView = Alternative<struct MarketViewTag, ListingGetView>;

using MarketResults = AlternativeList<Find, MarketSearch, MarketUpdate, MarketView>;

}  // namespace fenwold::domain
