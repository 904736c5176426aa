#include "cli/argument_builders.hpp"
#include "cli/families.hpp"

// The `sync` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::sync {

using namespace cli::builders;

cli::CommandDef sync_tree() {
  return group(
      "sync", "Inspect sync status and watch updates",
      {
          command("status"),
          command("pull"),
          command("push"),
          command(
              "watch", {},
              {required(option("frames", "frames", "FRAMES", cli::ValueKind::Size)),
               defaulted(option("interval_ms", "interval-ms", "INTERVAL_MS", cli::ValueKind::U64),
                         "1000")}),
      });
}

}  // namespace fenwold::commands::sync
