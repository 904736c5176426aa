#pragma once

#include "cli/command.hpp"
#include "commands/dispatch.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

// `setup <ROLE>` and `status`: unconfigured (exit 3) when the summary says
// so, success otherwise.
namespace fenwold::commands::workflow {

DispatchResult setup(const runtime::RuntimeConfig& config, const runtime::Environment& environment,
                     const cli::SetupArgs& args);
DispatchResult status(const runtime::RuntimeConfig& config,
                      const runtime::Environment& environment);

}  // namespace fenwold::commands::workflow
