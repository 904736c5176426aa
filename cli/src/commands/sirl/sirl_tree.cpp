#include "cli/argument_builders.hpp"
#include "commands/sirl/sirl_family.hpp"

// The `sirl` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::sirl {

using namespace cli::builders;

cli::CommandDef SirlFamily::tree() { return status_group(word, "Show sirl status", {"status"}); }

}  // namespace fenwold::commands::sirl
