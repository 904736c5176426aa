#include "cli/command.hpp"
#include "cli/command_tree.hpp"

// The top of the command tree: each entry of the family list builds its
// own subtree.
namespace fenwold::cli {
namespace {

template <class... Entries>
void attach_each(CommandDef& root, commands::FamilyList<Entries...>) {
  (root.subcommands.push_back(Entries::tree()), ...);
}

template <class... Entries>
bool attach_named(CommandDef& root, std::string_view name, commands::FamilyList<Entries...>) {
  return ((Entries::word == name && (root.subcommands.push_back(Entries::tree()), true)) || ...);
}

}  // namespace

void attach_top_level_commands(CommandDef& root) { attach_each(root, commands::Families{}); }

bool attach_top_level_command(CommandDef& root, std::string_view name) {
  return attach_named(root, name, commands::Families{});
}

}  // namespace fenwold::cli
