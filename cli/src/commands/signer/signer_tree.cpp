#include "cli/argument_builders.hpp"
#include "commands/signer/signer_family.hpp"

// The `signer` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::signer {

using namespace cli::builders;

cli::CommandDef SignerFamily::tree() {
  return status_group(word, "Show signer readiness", {"status"});
}

}  // namespace fenwold::commands::signer
