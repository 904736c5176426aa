#include "commands/market/find_forms.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <ranges>

#include "fenwold/platform/text/white_space.hpp"
#include "output/value_texts.hpp"

namespace fenwold::render {

namespace {

using platform::text::trim_white_space;

Rendered render_result(OutputBuffer& buffer, const domain::FindResultView& result) {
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

Rendered render_results(OutputBuffer& buffer, const domain::FindView& view) {
  const std::string& heading_query = view.pemb ? view.pemb->rewritten_query : view.query;
  Rendered step = buffer.append(fmt::format("{} listing{} for {}\n\n", view.count,
                                            view.count == 1 ? "" : "s", heading_query));
  for (std::size_t at = 0; step && at < view.results.size(); ++at) {
    if (at > 0) step = buffer.append("\n");
    if (step) step = render_result(buffer, view.results[at]);
  }
  if (step && view.pemb &&
      trim_white_space(view.pemb->rewritten_query) != trim_white_space(view.query)) {
    const std::string also[] = {view.query};
    step = buffer.append("\n");
    if (step) step = render_item_section(buffer, "Also searched for", also);
  }
  if (step) step = render_actions(buffer, view.actions);
  return step;
}

}  // namespace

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
  if (view.state == "empty") {
    return "No listings found";
  }
  if (view.state != "ready" || view.results.empty()) {
    return std::nullopt;
  }
  return fmt::format(
      "{}", fmt::join(view.results | std::views::transform(&domain::FindResultView::product_key),
                      "\n"));
}

Rendered render_market_search(OutputBuffer& buffer, const domain::FindView& view) {
  if (view.state == "empty") {
    Rendered step = buffer.append("No listings found\n");
    if (step) step = render_actions(buffer, view.actions);
    return step;
  }
  if (view.state == "unconfigured") {
    const std::string missing[] = {"Local market data"};
    Rendered step = buffer.append("Not ready yet\n\n");
    if (step) step = render_item_section(buffer, "Missing", missing);
    if (step) step = render_actions(buffer, view.actions);
    return step;
  }
  return render_results(buffer, view);
}

}  // namespace fenwold::render
