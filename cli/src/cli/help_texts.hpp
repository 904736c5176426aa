#pragma once

#include <string_view>

namespace fenwold::cli {

// The top-level help page, shown in place of a generated one.
extern const std::string_view top_level_help;

}  // namespace fenwold::cli
