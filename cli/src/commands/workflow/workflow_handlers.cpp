#include "commands/workflow/workflow_handlers.hpp"


#include "commands/output_of.hpp"
#include "commands/workflow/workflow_work.hpp"

namespace fenwold::commands::workflow {

DispatchResult setup(const runtime::RuntimeConfig& config, const runtime::Environment& environment,
                     const cli::SetupArgs& args) {
  return output_of<domain::Setup>(runtime::workflow::setup(config, environment, args.role));
}

DispatchResult status(const runtime::RuntimeConfig& config,
                      const runtime::Environment& environment) {
  return output_of<domain::Status>(runtime::workflow::status(config, environment));
}

}  // namespace fenwold::commands::workflow
