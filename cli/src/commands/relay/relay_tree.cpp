#include "cli/argument_builders.hpp"
#include "cli/families.hpp"

// The `relay` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::relay {

using namespace cli::builders;

cli::CommandDef relay_tree() {
  return group("relay", "Show relay configuration",
               {aliased(command("list", "List configured relays"), "ls")});
}

}  // namespace fenwold::commands::relay
