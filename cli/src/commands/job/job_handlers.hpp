#pragma once

#include "commands/job/job_command.hpp"
#include "commands/dispatch.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::job {

DispatchResult dispatch_job(const cli::JobArgs& args,
                            const fenwold::runtime::RuntimeConfig& config);

}  // namespace fenwold::commands::job
