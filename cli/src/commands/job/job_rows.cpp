#include "cli/command_rows.hpp"
#include "cli/families.hpp"
#include "cli/field_reader.hpp"

// The `job` family's part of the parser: the readers of its records and
// its rows of the command table.
namespace fenwold::cli {
namespace {

using namespace records;
using namespace table;

Read<JobWatchArgs> read_job_watch_args(ArgMatches& matches) {
  FieldReader field(matches);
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

constinit const table::FamilyRows<JobArgs> job_rows =
    family_group<JobArgs, subcommands>();

}  // namespace fenwold::cli
