#include "cli/argument_builders.hpp"
#include "cli/families.hpp"

// The `config` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::config {

using namespace cli::builders;

cli::CommandDef config_tree() {
  return status_group("config", "Show effective configuration", {"show"});
}

}  // namespace fenwold::commands::config
