#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/shared_args.hpp"
#include "commands/market/find_views.hpp"
#include "error/runtime_error.hpp"
#include "config/runtime_config.hpp"
#include "fenwold/platform/clock/clock.hpp"

namespace fenwold::commands::market {

// Each word trimmed of Unicode white space and lower-cased, blank ones
// dropped; order and repeats kept, inner blanks never split.
std::vector<std::string> normalized_terms(const std::vector<std::string>& words);

// The product search behind `find` and `market search`: "unconfigured"
// when the replica file is missing (nothing opened or created), else
// "ready" with one result per matching product or "empty". Sets no
// outcome and no next steps; an unreadable replica is a replica SQL error.
// Freshness is seen at the clock's time. Each result is handed to
// `results` as it is read, and the view holds the texts it wrote; a
// failure of the sink ends the search with it.
std::expected<FindView, error::RuntimeError> search(const fenwold::config::RuntimeConfig& config,
                                                     const platform::clock::Clock& clock,
                                                     const cli::FindArgs& args,
                                                     FindResultSink& results);

// The search's own next steps: set up the replica, or look at its sync
// status when nothing matched in a replica that never synced.
void set_search_next_steps(FindView& view);

}  // namespace fenwold::commands::market
