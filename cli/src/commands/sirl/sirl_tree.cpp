#include "cli/argument_builders.hpp"
#include "cli/families.hpp"

// The `sirl` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::sirl {

using namespace cli::builders;

cli::CommandDef sirl_tree() { return status_group("sirl", "Show sirl status", {"status"}); }

}  // namespace fenwold::commands::sirl
