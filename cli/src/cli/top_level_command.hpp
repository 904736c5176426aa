#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "cli/command_traits.hpp"

namespace fenwold::cli {

struct CommandDef;

// The sections of the top-level help, in its order.
enum class HelpSection { Unlisted, StartHere, Selling, Buying, AccountsAndSettings, Advanced };

// What the parser knows of one top-level command. The list of them, in
// the tree's order, belongs to the caller: the parser reads no command of
// its own.
struct TopLevelCommand {
  std::string_view word;  // its canonical word
  CommandDef (*tree)();   // builds its subtree
  // The traits of the leaf of this group that `leaf` names by its
  // canonical word; null when it names none or the command is itself a
  // leaf.
  const CommandTraits* (*find_leaf)(std::string_view leaf);
  // Its line of the top-level help: the section, the text beside its word
  // and its place among all listed commands.
  HelpSection section;
  std::string_view summary;
  std::size_t listed_at;
};

using TopLevelCommands = std::span<const TopLevelCommand>;

// The traits of the leaf that `group` then `leaf` select by their canonical
// words; null when they select none. For reading the arguments before the
// tree has parsed them.
const CommandTraits* find_command_traits(TopLevelCommands commands, std::string_view group,
                                         std::string_view leaf);

}  // namespace fenwold::cli
