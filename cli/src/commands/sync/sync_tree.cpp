#include "cli/argument_builders.hpp"
#include "cli/families.hpp"

// The `sync` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::cli {

using namespace builders;

CommandDef sync_tree() {
  return group(
      "sync", "Inspect sync status and watch updates",
      {
          command("status"),
          command("pull"),
          command("push"),
          command("watch", {},
                  {required(option("frames", "frames", "FRAMES", ValueKind::Size)),
                   defaulted(option("interval_ms", "interval-ms", "INTERVAL_MS",
                                    ValueKind::U64),
                             "1000")}),
      });
}

}  // namespace fenwold::cli
