#include <string_view>

#include "cli/command.hpp"
#include "cli/command_tree.hpp"

// The top of the command tree: each entry of the family list builds its
// own subtree.
namespace fenwold::cli {
namespace {

struct TopLevelEntry {
  std::string_view word;
  CommandDef (*tree)();
};

template <class List>
struct TopLevel;

template <class... Entries>
struct TopLevel<commands::FamilyList<Entries...>> {
  static constexpr TopLevelEntry entries[] = {{Entries::word, &Entries::tree}...};
};

constexpr const auto& top_level = TopLevel<commands::Families>::entries;

}  // namespace

void attach_top_level_commands(CommandDef& root) {
  for (const TopLevelEntry& entry : top_level) {
    root.subcommands.push_back(entry.tree());
  }
}

bool attach_top_level_command(CommandDef& root, std::string_view name) {
  for (const TopLevelEntry& entry : top_level) {
    if (entry.word == name) {
      root.subcommands.push_back(entry.tree());
      return true;
    }
  }
  return false;
}

}  // namespace fenwold::cli
