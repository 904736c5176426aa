#pragma once

#include <string_view>
#include <vector>

#include "commands/listing/listing_results.hpp"
#include "commands/market/market_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `listing get` and `market view` are rendered.
namespace fenwold::render {

Rendered render_market_view(OutputBuffer& buffer, const domain::ListingGetView& view);

// Source, then the replica's freshness and relay count.
std::vector<FieldRow> listing_lookup_details(const domain::ListingGetView& view);

template <>
struct AlternativeForm<domain::ListingGet> {
  static constexpr std::string_view command_name = "listing get";
  static Rendered render(OutputBuffer& buffer, const domain::ListingGetView& view) {
    return render_market_view(buffer, view);
  }
  static std::vector<FieldRow> details(const domain::ListingGetView& view) {
    return listing_lookup_details(view);
  }
};

template <>
struct AlternativeForm<domain::MarketView> {
  static constexpr std::string_view command_name = "market view";
  static Rendered render(OutputBuffer& buffer, const domain::ListingGetView& view) {
    return render_market_view(buffer, view);
  }
  static std::vector<FieldRow> details(const domain::ListingGetView& view) {
    return listing_lookup_details(view);
  }
};

}  // namespace fenwold::render
