#pragma once

#include <vector>

#include "services/listing/listing_get_views.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `listing get` is rendered; `market view` shows a listing the same way.
namespace fenwold::forms {

output::Rendered render_market_view(output::OutputBuffer& buffer, const services::listing::ListingGetView& view);

// Source, then the replica's freshness and relay count.
std::vector<output::FieldRow> listing_lookup_details(const services::listing::ListingGetView& view);

// The form of a listing looked up in the replica, which `listing get` and
// `market view` share.
struct ListingLookupForm {
  static output::Rendered render(output::OutputBuffer& buffer, const services::listing::ListingGetView& view) {
    return render_market_view(buffer, view);
  }
  static std::vector<output::FieldRow> details(const services::listing::ListingGetView& view) {
    return listing_lookup_details(view);
  }
};

}  // namespace fenwold::forms
