#include "cli/argument_builders.hpp"
#include "commands/net/net_family.hpp"

// The `net` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::net {

using namespace cli::builders;

cli::CommandDef NetFamily::tree() { return status_group(word, "Show network posture", {"status"}); }

}  // namespace fenwold::commands::net
