#include "cli/argument_builders.hpp"
#include "cli/families.hpp"

// The `sirl` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::cli {

using namespace builders;

CommandDef sirl_tree() { return status_group("sirl", "Show sirl status", {"status"}); }

}  // namespace fenwold::cli
