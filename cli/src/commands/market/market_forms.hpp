#pragma once

#include <string_view>
#include <vector>

#include "commands/listing/listing_get_forms.hpp"
#include "commands/market/market_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// How `market update` and `market view` are rendered; `market search` is
// rendered as `find` is (find_forms.hpp).
namespace fenwold::output {

template <>
struct AlternativeForm<commands::market::MarketUpdate> {
  static constexpr std::string_view command_name = "market update";
  static Rendered render(OutputBuffer& buffer, const commands::sync::SyncActionView& view);
  static std::vector<FieldRow> details(const commands::sync::SyncActionView&) { return {}; }
};

template <>
struct AlternativeForm<commands::market::MarketView> : commands::listing::ListingLookupForm {
  static constexpr std::string_view command_name = "market view";
};

}  // namespace fenwold::output
