#pragma once

#include <string>

#include "cli/command_tree.hpp"
#include "cli/top_level_command.hpp"

namespace fenwold::cli {

// The top-level help page, shown in place of a generated one: the
// commands of `commands` under their sections, in their listed order,
// the global options of `root` that a newcomer needs, and examples.
std::string top_level_help(TopLevelCommands commands, const CommandDef& root);

}  // namespace fenwold::cli
