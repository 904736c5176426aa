#include "cli/argument_builders.hpp"
#include "cli/families.hpp"

// The `rpc` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::cli {

using namespace builders;

CommandDef rpc_tree() {
  return status_group("rpc", "Show runtime bridge status", {"status", "sessions"});
}

}  // namespace fenwold::cli
