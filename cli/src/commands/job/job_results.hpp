#pragma once

#include "output/family_output.hpp"
#include "commands/job/job_views.hpp"

namespace fenwold::commands::job {

using JobGet = output::Alternative<struct JobGetTag, JobGetView>;
using JobList = output::Alternative<struct JobListTag, JobListView>;
using JobWatch = output::Alternative<struct JobWatchTag, JobWatchView>;

using JobResults = output::AlternativeList<JobGet, JobList, JobWatch>;
using JobOutput = output::FamilyOutput<JobResults>;
using JobResult = output::FamilyResult<JobResults>;

}  // namespace fenwold::commands::job
