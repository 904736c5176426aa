#pragma once

#include <string_view>

namespace fenwold::cli {

// The top-level help page, shown in place of a generated one.
extern const std::string_view top_level_help;

// Example texts shown at the end of the help pages of these groups.
extern const std::string_view setup_after_help;
extern const std::string_view status_after_help;
extern const std::string_view account_after_help;
extern const std::string_view farm_after_help;
extern const std::string_view market_after_help;
extern const std::string_view sell_after_help;
extern const std::string_view order_after_help;

}  // namespace fenwold::cli
