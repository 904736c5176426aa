#include "cli/argument_builders.hpp"
#include "cli/families.hpp"

// The `signer` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::signer {

using namespace cli::builders;

cli::CommandDef signer_tree() {
  return status_group("signer", "Show signer readiness", {"status"});
}

}  // namespace fenwold::commands::signer
