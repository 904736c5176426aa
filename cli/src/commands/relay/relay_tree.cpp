#include "cli/argument_builders.hpp"
#include "cli/families.hpp"

// The `relay` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::cli {

using namespace builders;

CommandDef relay_tree() {
  return group("relay", "Show relay configuration",
               {aliased(command("list", "List configured relays"), "ls")});
}

}  // namespace fenwold::cli
