#include "cli/argument_builders.hpp"
#include "commands/sync/sync_family.hpp"

// The `sync` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::sync {

using namespace cli::builders;

cli::CommandDef SyncFamily::tree() {
  return group(
      word, "Inspect sync status and watch updates",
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
