#pragma once

#include "output/family_output.hpp"
#include "commands/listing/listing_get_views.hpp"
#include "commands/listing/listing_views.hpp"

namespace fenwold::commands::listing {

using ListingGet = output::Alternative<struct ListingGetTag, ListingGetView>;
using ListingNew = output::Alternative<struct ListingNewTag, ListingNewView>;
using ListingValidate = output::Alternative<struct ListingValidateTag, ListingValidateView>;
using ListingMutation = output::Alternative<struct ListingMutationTag, ListingMutationView>;

using ListingResults =
    output::AlternativeList<ListingGet, ListingNew, ListingValidate, ListingMutation>;
using ListingOutput = output::FamilyOutput<ListingResults>;
using ListingResult = output::FamilyResult<ListingResults>;

}  // namespace fenwold::commands::listing
