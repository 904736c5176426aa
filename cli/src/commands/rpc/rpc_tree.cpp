#include "cli/argument_builders.hpp"
#include "commands/rpc/rpc_family.hpp"

// The `rpc` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::rpc {

using namespace cli::builders;

cli::CommandDef RpcFamily::tree() {
  return status_group(word, "Show runtime bridge status", {"status", "sessions"});
}

}  // namespace fenwold::commands::rpc
