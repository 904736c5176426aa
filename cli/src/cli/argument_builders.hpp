#pragma once

#include <string_view>
#include <vector>

#include "cli/command_tree.hpp"

namespace fenwold::cli::builders {

// A node of the command tree, its arguments appended by whoever binds them.
CommandDef command(std::string_view name, std::string_view about = {},
                   std::vector<ArgumentDef> arguments = {});

}  // namespace fenwold::cli::builders
