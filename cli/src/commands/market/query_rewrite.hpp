#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/market/find_views.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::market {

// A rewrite of the query by the search service that the search uses.
struct AppliedQueryRewrite {
  std::string rewritten_query;           // the service's text trimmed, or the terms joined
  std::vector<std::string> query_terms;  // normalized, never empty

  // The annotation each result carries.
  FindResultPembView to_result_view() const;
  // The view's own part, naming the service as its source.
  FindPembView to_view() const;
};

// Asks the search service to rewrite `query`. None, silently, when the
// service is off or fails in any way, or when its terms are blank or the
// same as `typed_terms`.
std::optional<AppliedQueryRewrite> applied_rewrite(const fenwold::config::RuntimeConfig& config,
                                                   std::string_view query,
                                                   const std::vector<std::string>& typed_terms);

}  // namespace fenwold::commands::market
