#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/market/market_results.hpp"
#include "output/alternative_form.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"
#include "output/post_process.hpp"
#include "output/streamed_list.hpp"

// How `find` and `market search` are rendered.
namespace fenwold::render {

// The human text of a search around its results, which were cleaned as
// they were read: all of it in `before` without results, else the heading
// in `before` and what follows the results in `after`.
Rendered render_market_search(OutputBuffer& before, OutputBuffer& after,
                              const domain::FindView& view);

// One result's block: the title and its rows, then an empty line.
Rendered render_search_result(OutputBuffer& buffer, const domain::FindResultView& result);

// The results' JSON texts, under the view's key "results".
StreamedList search_results_list(const domain::FindView& view);

// "{number} {unit}": the stock when known, else the offered amount; the
// label when there is one, else the unit.
std::string quantity_stock_text(const domain::FindQuantityView& quantity);

// Source, Freshness and Relay count of a search.
std::vector<FieldRow> search_details(const domain::FindView& view);

// Quiet output of a search: every result's key, one a line, or "No
// listings found"; nothing (the full text) for a ready search without
// results and for an unready one.
std::optional<std::string> search_quiet_line(const domain::FindView& view);

// `find` and `market search` show one view the same way; only their names
// differ.
struct SearchForm {
  static Rendered render_around_middle(OutputBuffer& before, OutputBuffer& after,
                                       const domain::FindView& view) {
    return render_market_search(before, after, view);
  }
  static const CleanedText& cleaned_middle(const domain::FindView& view) {
    return view.results.human;
  }
  static std::vector<FieldRow> details(const domain::FindView& view) {
    return search_details(view);
  }
  static std::optional<std::string> quiet_line(const domain::FindView& view) {
    return search_quiet_line(view);
  }
  static StreamedList streamed_list(const domain::FindView& view) {
    return search_results_list(view);
  }
};

template <>
struct AlternativeForm<domain::Find> : SearchForm {
  static constexpr std::string_view command_name = "find";
};

template <>
struct AlternativeForm<domain::MarketSearch> : SearchForm {
  static constexpr std::string_view command_name = "market search";
};

}  // namespace fenwold::render
