#include "commands/workflow/workflow_handlers.hpp"


#include "commands/output_of.hpp"
#include "commands/workflow/workflow_work.hpp"

namespace fenwold::commands::workflow {

output::DispatchResult run_setup(const fenwold::config::RuntimeConfig& config,
                                 const fenwold::config::Environment& environment,
                                 const SetupArgs& args) {
  return output_of<Setup>(setup(config, environment, args.role));
}

output::DispatchResult run_status(const fenwold::config::RuntimeConfig& config,
                                  const fenwold::config::Environment& environment) {
  return output_of<Status>(status(config, environment));
}

}  // namespace fenwold::commands::workflow
