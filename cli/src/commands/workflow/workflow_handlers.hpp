#pragma once

#include "commands/workflow/workflow_command.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

// `setup <ROLE>` and `status`: unconfigured (exit 3) when the summary says
// so, success otherwise.
namespace fenwold::commands::workflow {

DispatchResult setup(const fenwold::runtime::RuntimeConfig& config,
                     const fenwold::runtime::Environment& environment, const cli::SetupArgs& args);
DispatchResult status(const fenwold::runtime::RuntimeConfig& config,
                      const fenwold::runtime::Environment& environment);

}  // namespace fenwold::commands::workflow
