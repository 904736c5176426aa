#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/market/find_views.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"
#include "output/streamed_list.hpp"

// How `find` and `market search` are rendered.
namespace fenwold::commands::market {

// The human text of a search around its results, which were cleaned as
// they were read: all of it in `before` without results, else the heading
// in `before` and what follows the results in `after`.
output::Rendered render_market_search(output::OutputBuffer& before, output::OutputBuffer& after,
                                      const FindView& view);

// One result's block: the title and its rows, then an empty line.
output::Rendered render_search_result(output::OutputBuffer& buffer, const FindResultView& result);

// The results' JSON texts, under the view's key "results".
output::StreamedList search_results_list(const FindView& view);

// Source, Freshness and Relay count of a search.
std::vector<output::FieldRow> search_details(const FindView& view);

// Quiet output of a search: every result's key, one a line, or "No
// listings found"; nothing (the full text) for a ready search without
// results and for an unready one.
std::optional<std::string> search_quiet_line(const FindView& view);

}  // namespace fenwold::commands::market
