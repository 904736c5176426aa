#pragma once

#include "output/alternative.hpp"
#include "commands/listing/listing_get_views.hpp"
#include "commands/listing/listing_views.hpp"

namespace fenwold::domain {

using ListingGet = Alternative<struct ListingGetTag, ListingGetView>;
using ListingNew = Alternative<struct ListingNewTag, ListingNewView>;
using ListingValidate = Alternative<struct ListingValidateTag, ListingValidateView>;
using ListingMutation = Alternative<struct ListingMutationTag, ListingMutationView>;

using ListingResults =
    AlternativeList<ListingGet, ListingNew, ListingValidate, ListingMutation>;

}  // namespace fenwold::domain
