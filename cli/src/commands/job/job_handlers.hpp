/*
 * Declares the entry that takes parsed `job` arguments and a runtime config and returns a dispatch
 * result.
 */
#pragma once

#include "commands/job/job_command.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::job {

output::DispatchResult dispatch_job(const JobArgs& args,
                                    const fenwold::config::RuntimeConfig& config);

}  // namespace fenwold::commands::job
