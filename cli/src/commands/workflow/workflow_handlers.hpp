#pragma once

#include "commands/workflow/workflow_command.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

// `setup <ROLE>` and `status`: unconfigured (exit 3) when the summary says
// so, success otherwise.
namespace fenwold::commands::workflow {

output::DispatchResult run_setup(const fenwold::config::RuntimeConfig& config,
                                 const fenwold::config::Environment& environment,
                                 const SetupArgs& args);
output::DispatchResult run_status(const fenwold::config::RuntimeConfig& config,
                                  const fenwold::config::Environment& environment);

}  // namespace fenwold::commands::workflow
