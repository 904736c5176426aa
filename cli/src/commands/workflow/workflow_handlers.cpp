/*
 * Runs both commands by handing the context's config and environment to the work functions and
 * wrapping what they return with `output_of`; only `setup` reads its arguments, for the role.
 */
#include "commands/output_of.hpp"
#include "commands/workflow/workflow_family.hpp"
#include "commands/workflow/workflow_work.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::workflow {

SetupResult SetupFamily::run(const SetupArgs& args, const RunContext& context) {
  return output_of<Setup>(setup(context.config, context.environment, args.role));
}

StatusResult StatusFamily::run(const StatusArgs&, const RunContext& context) {
  return output_of<Status>(status(context.config, context.environment));
}

}  // namespace fenwold::commands::workflow
