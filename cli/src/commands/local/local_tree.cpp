#include "cli/argument_builders.hpp"
#include "cli/families.hpp"

// The `local` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::cli {

using namespace builders;

CommandDef local_tree() {
  return group(
      "local", "Manage local market data storage",
      {
          command("init"),
          command("status"),
          command("export", {},
                  {required(one_of(option("format", "format", "FORMAT"),
                                   local_export_format_values)),
                   required(option("output", "output", "OUTPUT", ValueKind::Path))}),
          command("backup", {},
                  {required(option("output", "output", "OUTPUT", ValueKind::Path))}),
      });
}

}  // namespace fenwold::cli
