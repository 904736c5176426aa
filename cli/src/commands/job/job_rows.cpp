#include "cli/command_rows.hpp"
#include "commands/job/job_family.hpp"
#include "cli/field_reader.hpp"

// The `job` family's part of the parser: the readers of its records and
// its rows of the command table.
namespace fenwold::commands::job {
namespace {

using namespace cli::records;
using namespace cli::table;

Read<JobWatchArgs> read_job_watch_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(JobWatchArgs{
      .key = field.text("key"),
      .frames = field.optional_size("frames"),
      .interval_ms = field.u64("interval_ms"),
  });
}

constexpr SubcommandRow<VariantOf<JobCommand>> subcommands[] = {
    leaf<JobCommand, JobCommand::List>("list", item_list("job list")),
    leaf<JobCommand, JobCommand::Get, read_record_key_args>("get", named("job get")),
    leaf<JobCommand, JobCommand::Watch, read_job_watch_args>("watch", item_list("job watch")),
};

}  // namespace

constinit const cli::table::FamilyRows<JobArgs> JobFamily::rows = family_group<JobArgs, subcommands>();

}  // namespace fenwold::commands::job
