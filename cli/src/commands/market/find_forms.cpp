#include "commands/market/find_forms.hpp"

#include <fmt/format.h>

#include "fenwold/platform/text/white_space.hpp"
#include "output/value_texts.hpp"

namespace fenwold::render {

namespace {

using platform::text::trim_white_space;

// What follows the results: the typed words when the search ran on a
// rewrite of them, and the next steps.
Rendered render_after_results(OutputBuffer& buffer, const domain::FindView& view) {
  Rendered step;
  if (view.pemb &&
      trim_white_space(view.pemb->rewritten_query) != trim_white_space(view.query)) {
    const std::string also[] = {view.query};
    step = buffer.append("\n");
    if (step) step = render_item_section(buffer, "Also searched for", also);
  }
  if (step) step = render_actions(buffer, view.actions);
  return step;
}

}  // namespace

Rendered render_search_result(OutputBuffer& buffer, const domain::FindResultView& result) {
  std::vector<FieldRow> rows{{"Key", result.product_key}};
  push_row(rows, "Place", result.location_primary);
  const std::string offer = quantity_offer_text(result.available);
  if (!trim_white_space(offer).empty()) {
    rows.push_back({"Offer", offer});
  }
  rows.push_back({"Price", format_price(result.price)});
  rows.push_back({"Stock", quantity_stock_text(result.available)});
  Rendered step = buffer.append(result.title + "\n");
  if (step) step = render_field_rows(buffer, rows);
  return step;
}

StreamedList search_results_list(const domain::FindView& view) {
  return {"results", view.results.pretty_items, view.results.lines};
}

std::string quantity_stock_text(const domain::FindQuantityView& quantity) {
  return fmt::format("{} {}", quantity.available_amount.value_or(quantity.total_amount),
                     quantity.label.value_or(quantity.total_unit));
}

std::vector<FieldRow> search_details(const domain::FindView& view) {
  return {{"Source", view.source},
          {"Freshness", view.freshness.display},
          {"Relay count", fmt::format("{}", view.relay_count)}};
}

std::optional<std::string> search_quiet_line(const domain::FindView& view) {
  switch (view.state) {
    case domain::FindState::empty:
      return "No listings found";
    case domain::FindState::unconfigured:
      return std::nullopt;
    case domain::FindState::ready:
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

Rendered render_market_search(OutputBuffer& before, OutputBuffer& after,
                              const domain::FindView& view) {
  switch (view.state) {
    case domain::FindState::empty: {
      Rendered step = before.append("No listings found\n");
      if (step) step = render_actions(before, view.actions);
      return step;
    }
    case domain::FindState::unconfigured: {
      const std::string missing[] = {"Local market data"};
      Rendered step = before.append("Not ready yet\n\n");
      if (step) step = render_item_section(before, "Missing", missing);
      if (step) step = render_actions(before, view.actions);
      return step;
    }
    case domain::FindState::ready:
      break;
  }
  const std::string& heading_query = view.pemb ? view.pemb->rewritten_query : view.query;
  Rendered step = before.append(fmt::format("{} listing{} for {}\n\n", view.count,
                                            view.count == 1 ? "" : "s", heading_query));
  if (step) step = render_after_results(after, view);
  return step;
}

}  // namespace fenwold::render
