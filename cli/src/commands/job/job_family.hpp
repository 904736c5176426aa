#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/shared_args.hpp"
#include "commands/family.hpp"
#include "commands/job/job_views.hpp"
#include "output/alternative_form.hpp"
#include "output/family_output.hpp"
#include "output/layout.hpp"
#include "output/output_buffer.hpp"

// The `job` family: the daemon's background jobs.
namespace fenwold::commands::job {

// One alternative per subcommand in help order, named by its canonical
// word; an alias selects the same alternative.
struct JobCommand {
  struct List {};
  struct Get {
    cli::RecordKeyArgs args;
  };
  struct Watch {
    cli::WatchArgs args;
  };
  std::variant<List, Get, Watch> value{};
};

// The group record: the chosen subcommand.
struct JobArgs {
  JobCommand command;
};

using JobGet = output::Alternative<struct JobGetTag, JobGetView>;
using JobList = output::Alternative<struct JobListTag, JobListView>;
using JobWatch = output::Alternative<struct JobWatchTag, JobWatchView>;

using JobResults = output::AlternativeList<JobGet, JobList, JobWatch>;
using JobOutput = output::FamilyOutput<JobResults>;
using JobResult = output::FamilyResult<JobResults>;

extern const Family<JobArgs, JobResults> family;

}  // namespace fenwold::commands::job

// How `job get`, `job list` and `job watch` are rendered. Their Details rows are
// only the lifted "source: " lines.
namespace fenwold::output {

template <>
struct AlternativeForm<commands::job::JobGet> {
  static Rendered render(OutputBuffer& buffer, const commands::job::JobGetView& view);
  static std::vector<FieldRow> details(const commands::job::JobGetView&) { return {}; }
};

template <>
struct AlternativeForm<commands::job::JobList> {
  static Rendered render(OutputBuffer& buffer, const commands::job::JobListView& view);
  static std::vector<FieldRow> details(const commands::job::JobListView&) { return {}; }
  static const std::vector<services::daemon::JobSummaryView>& items(
      const commands::job::JobListView& view) {
    return view.jobs;
  }
};

template <>
struct AlternativeForm<commands::job::JobWatch> {
  static Rendered render(OutputBuffer& buffer, const commands::job::JobWatchView& view);
  static std::vector<FieldRow> details(const commands::job::JobWatchView&) { return {}; }
  static const std::vector<commands::job::JobWatchFrameView>& items(
      const commands::job::JobWatchView& view) {
    return view.frames;
  }
};

}  // namespace fenwold::output
