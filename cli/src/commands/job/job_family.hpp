#pragma once

#include <string_view>

#include "commands/family_row.hpp"
#include "commands/job/job_command.hpp"
#include "commands/job/job_forms.hpp"
#include "commands/job/job_results.hpp"

// The `job` family's row of the command spine.
namespace fenwold::commands::job {

struct JobFamily {
  static constexpr std::string_view word = "job";
  using Args = JobArgs;
  using Results = JobResults;
  static cli::CommandDef tree();
  static const cli::table::FamilyRows<JobArgs> rows;
  static output::FamilyResult<Results> run(const JobArgs& args, const RunContext& context);
};

}  // namespace fenwold::commands::job
