/*
 * Turns a search view into terminal text, Details rows and quiet output. render_search_result
 * formats a single result, while render_market_search writes only the text around the results, in
 * one buffer for what precedes them and another for what follows. Writing steps are chained
 * through a Rendered value: a later step runs only if the earlier ones succeeded, and the last
 * value is returned.
 */
#include "commands/market/find_forms.hpp"

#include <fmt/format.h>

#include <array>
#include <span>

#include "fenwold/platform/text/white_space.hpp"
#include "output/terminal_text.hpp"
#include "output/value_texts.hpp"
#include "forms/replica_listing_texts.hpp"

namespace fenwold::commands::market {

namespace {

using platform::text::trim_white_space;

// What follows the results: the typed words when the search ran on a
// rewrite of them, and the next steps.
output::Rendered render_after_results(output::OutputBuffer& buffer, const FindView& view) {
  // Starts as a success, so the next steps are still written when the section on the typed words
  // is left out.
  output::Rendered step;
  // Outer white space does not count as a rewrite: " eggs " and "eggs" are taken as the same
  // search.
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
  std::string offer;
  output::append_quantity_offer(offer, result.available);
  std::string price;
  output::append_price(price, result.price);
  std::string stock;
  forms::append_quantity_stock(stock, result.available);
  // Has room for all five rows. Place and Offer are skipped when blank, so `count` ends between 3
  // and 5, and only that many rows are passed on.
  std::array<output::PairRow, 5> rows;
  std::size_t count = 0;
  rows[count++] = {"Key", result.product_key};
  if (result.location_primary && !platform::text::is_blank(*result.location_primary)) {
    rows[count++] = {"Place", *result.location_primary};
  }
  if (!platform::text::is_blank(offer)) {
    rows[count++] = {"Offer", offer};
  }
  rows[count++] = {"Price", price};
  rows[count++] = {"Stock", stock};
  return output::render_pairs(buffer, output::one_line_value(result.title), std::span(rows).first(count));
}

output::StreamedList search_results_list(const FindView& view) {
  return {"results", view.results.texts.pretty_items, view.results.texts.lines};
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
  std::string keys = view.results.texts.keys.joined();
  // Each key was stored with a line feed after it, so "k1\nk2\n" becomes "k1\nk2" here.
  if (keys.ends_with('\n')) {
    keys.pop_back();  // The quiet line gets its line feed when written
  }
  return keys;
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
  // The heading names the words that were really searched; the typed ones follow after the results
  // if they differ.
  const std::string& heading_query = view.pemb ? view.pemb->rewritten_query : view.query;
  // A count of 1 gives "1 listing for eggs", while 0 and 2 take the plural. The second line feed
  // sets the heading apart from the first result.
  output::Rendered step = before.append(output::filled(
      "{} listing{} for {}\n\n", view.count, view.count == 1 ? "" : "s", heading_query));
  if (step) step = render_after_results(after, view);
  return step;
}

}  // namespace fenwold::commands::market
