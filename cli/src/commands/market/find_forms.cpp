#include "commands/market/find_forms.hpp"

#include <fmt/format.h>

#include "fenwold/platform/text/white_space.hpp"
#include "output/terminal_text.hpp"
#include "output/value_texts.hpp"
#include "services/listing/replica_listing_texts.hpp"

namespace fenwold::commands::market {

namespace {

using platform::text::trim_white_space;

// What follows the results: the typed words when the search ran on a
// rewrite of them, and the next steps.
output::Rendered render_after_results(output::OutputBuffer& buffer, const FindView& view) {
  output::Rendered step;
  if (view.pemb &&
      trim_white_space(view.pemb->rewritten_query) != trim_white_space(view.query)) {
    const std::string also[] = {view.query};
    step = output::render_spaced_section(buffer, "Also searched for", also);
  }
  if (step) step = output::render_actions(buffer, view.actions);
  return step;
}

}  // namespace

output::Rendered render_search_result(output::OutputBuffer& buffer, const FindResultView& result) {
  std::vector<output::FieldRow> rows{{"Key", result.product_key}};
  output::push_row(rows, "Place", result.location_primary);
  const std::string offer = output::quantity_offer_text(result.available);
  if (!trim_white_space(offer).empty()) {
    rows.push_back({"Offer", offer});
  }
  rows.push_back({"Price", output::format_price(result.price)});
  rows.push_back({"Stock", services::listing::quantity_stock_text(result.available)});
  output::Rendered step = buffer.append(output::filled("{}\n", result.title));
  if (step) step = output::render_field_rows(buffer, rows);
  return step;
}

output::StreamedList search_results_list(const FindView& view) {
  return {"results", view.results.pretty_items, view.results.lines};
}

std::vector<output::FieldRow> search_details(const FindView& view) {
  return {{"Source", view.source},
          {"Freshness", view.freshness.display},
          {"Relay count", fmt::format("{}", view.relay_count)}};
}

std::optional<std::string> search_quiet_line(const FindView& view) {
  switch (view.state) {
    case FindState::empty:
      return "No listings found";
    case FindState::unconfigured:
      return std::nullopt;
    case FindState::ready:
      break;
  }
  if (view.results.empty()) {
    return std::nullopt;
  }
  std::string_view keys = view.results.keys;
  if (keys.ends_with('\n')) {
    keys.remove_suffix(1);  // The quiet line gets its line feed when written
  }
  return std::string(keys);
}

output::Rendered render_market_search(output::OutputBuffer& before, output::OutputBuffer& after,
                                      const FindView& view) {
  switch (view.state) {
    case FindState::empty: {
      output::Rendered step = before.append("No listings found\n");
      if (step) step = output::render_actions(before, view.actions);
      return step;
    }
    case FindState::unconfigured: {
      const std::string missing[] = {"Local market data"};
      output::Rendered step = before.append("Not ready yet\n");
      if (step) step = output::render_spaced_section(before, "Missing", missing);
      if (step) step = output::render_actions(before, view.actions);
      return step;
    }
    case FindState::ready:
      break;
  }
  const std::string& heading_query = view.pemb ? view.pemb->rewritten_query : view.query;
  output::Rendered step = before.append(output::filled(
      "{} listing{} for {}\n\n", view.count, view.count == 1 ? "" : "s", heading_query));
  if (step) step = render_after_results(after, view);
  return step;
}

}  // namespace fenwold::commands::market
