#pragma once

#include "commands/job/job_command.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::job {

DispatchResult dispatch_job(const cli::JobArgs& args,
                            const fenwold::runtime::RuntimeConfig& config);

}  // namespace fenwold::commands::job
