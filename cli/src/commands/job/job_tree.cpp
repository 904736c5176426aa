#include "cli/argument_builders.hpp"
#include "cli/families.hpp"

// The `job` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::job {

using namespace cli::builders;

cli::CommandDef job_tree() {
  return group("job", "Inspect background jobs",
               {
                   aliased(command("list", "List background jobs"), "ls"),
                   with(command("get", "Show one background job"), attach_record_key_args),
                   command("watch", "Watch a background job", watch_arguments()),
               });
}

}  // namespace fenwold::commands::job
