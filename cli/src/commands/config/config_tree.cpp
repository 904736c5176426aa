#include "cli/argument_builders.hpp"
#include "commands/config/config_family.hpp"

// The `config` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::config {

using namespace cli::builders;

cli::CommandDef ConfigFamily::tree() {
  return status_group(word, "Show effective configuration", {"show"});
}

}  // namespace fenwold::commands::config
