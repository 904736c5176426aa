/*
 * Builds a command-tree node from a declaration; an empty alias adds none, and a null arguments
 * function leaves the node without arguments.
 */
#include "commands/subcommands.hpp"

namespace fenwold::commands::subcommand_rows {

cli::CommandDef node_of(const Declaration& declared) {
  cli::CommandDef node = cli::builders::command(declared.word, declared.about);
  if (!declared.alias.empty()) {
    node.aliases.push_back(declared.alias);
  }
  if (declared.arguments != nullptr) {
    declared.arguments(node);
  }
  node.after_help = declared.after_help;
  return node;
}

}  // namespace fenwold::commands::subcommand_rows
