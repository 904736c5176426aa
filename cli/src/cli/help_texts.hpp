#pragma once

#include <string_view>

namespace fenwold::cli {

// The top-level help page, shown in place of a generated one.
extern const std::string_view top_level_help;

// The examples shown at the end of `status`'s help page; each family's
// own are in its `<family>_tree.cpp`.
extern const std::string_view status_after_help;

}  // namespace fenwold::cli
