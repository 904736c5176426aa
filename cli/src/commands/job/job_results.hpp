#pragma once

#include "output/alternative.hpp"
#include "commands/job/job_views.hpp"

namespace fenwold::domain {

using JobGet = Alternative<struct JobGetTag, JobGetView>;
using JobList = Alternative<struct JobListTag, JobListView>;
using JobWatch = Alternative<struct JobWatchTag, JobWatchView>;

using JobResults = AlternativeList<JobGet, JobList, JobWatch>;

}  // namespace fenwold::domain
