/*
 * Walks the caller's list of top-level commands in order, to build their subtrees under a root or
 * to find the traits of one leaf.
 */
#include "cli/top_level_command.hpp"

#include "cli/command_tree.hpp"

namespace fenwold::cli {

void attach_top_level_commands(CommandDef& root, TopLevelCommands commands) {
  for (const TopLevelCommand& command : commands) {
    root.subcommands.push_back(command.tree());
  }
}

// Builds only the subtree of the first command with this word; when none matches, `root` stays as
// it was.
bool attach_top_level_command(CommandDef& root, TopLevelCommands commands, std::string_view name) {
  for (const TopLevelCommand& command : commands) {
    if (command.word == name) {
      root.subcommands.push_back(command.tree());
      return true;
    }
  }
  return false;
}

const CommandTraits* find_command_traits(TopLevelCommands commands, std::string_view group,
                                         std::string_view leaf) {
  for (const TopLevelCommand& command : commands) {
    if (command.word == group) {
      // The first command with this word decides, even when its answer is null.
      return command.find_leaf(leaf);
    }
  }
  return nullptr;
}

}  // namespace fenwold::cli
