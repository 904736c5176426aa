#pragma once

#include <string_view>
#include <vector>

#include "commands/listing/listing_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `listing get` is rendered; `market view` shows a listing the same way.
namespace fenwold::commands::listing {

output::Rendered render_market_view(output::OutputBuffer& buffer, const ListingGetView& view);

// Source, then the replica's freshness and relay count.
std::vector<output::FieldRow> listing_lookup_details(const ListingGetView& view);

}  // namespace fenwold::commands::listing

namespace fenwold::output {

template <>
struct AlternativeForm<commands::listing::ListingGet> {
  static constexpr std::string_view command_name = "listing get";
  static Rendered render(OutputBuffer& buffer, const commands::listing::ListingGetView& view) {
    return commands::listing::render_market_view(buffer, view);
  }
  static std::vector<FieldRow> details(const commands::listing::ListingGetView& view) {
    return commands::listing::listing_lookup_details(view);
  }
};

}  // namespace fenwold::output
