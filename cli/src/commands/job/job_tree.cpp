#include "cli/argument_builders.hpp"
#include "commands/job/job_family.hpp"

// The `job` family's subtree of the command tree: its words, arguments
// and help.
namespace fenwold::commands::job {

using namespace cli::builders;

cli::CommandDef JobFamily::tree() {
  return group(word, "Inspect background jobs",
               {
                   aliased(command("list", "List background jobs"), "ls"),
                   with(command("get", "Show one background job"), attach_record_key_args),
                   command("watch", "Watch a background job", watch_arguments()),
               });
}

}  // namespace fenwold::commands::job
