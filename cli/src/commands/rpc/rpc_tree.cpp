#include "cli/argument_builders.hpp"
#include "cli/families.hpp"

// The `rpc` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::rpc {

using namespace cli::builders;

cli::CommandDef rpc_tree() {
  return status_group("rpc", "Show runtime bridge status", {"status", "sessions"});
}

}  // namespace fenwold::commands::rpc
