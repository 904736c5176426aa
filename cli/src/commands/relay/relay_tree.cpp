#include "cli/argument_builders.hpp"
#include "commands/relay/relay_family.hpp"

// The `relay` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::relay {

using namespace cli::builders;

cli::CommandDef RelayFamily::tree() {
  return group(word, "Show relay configuration",
               {aliased(command("list", "List configured relays"), "ls")});
}

}  // namespace fenwold::commands::relay
