#include "cli/argument_builders.hpp"
#include "cli/families.hpp"

// The `net` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::net {

using namespace cli::builders;

cli::CommandDef net_tree() { return status_group("net", "Show network posture", {"status"}); }

}  // namespace fenwold::commands::net
