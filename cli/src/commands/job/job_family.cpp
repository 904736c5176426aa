#include "commands/job/job_family.hpp"

#include "commands/job/job_work.hpp"
#include "commands/subcommands.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::job {
namespace {

JobResult run_list(const RunContext& context) { return list(context.config); }

JobResult run_get(const cli::RecordKeyArgs& args, const RunContext& context) {
  return get(context.config, args.key);
}

JobResult run_watch(const cli::WatchArgs& args, const RunContext& context) {
  return watch(context.config, args);
}

constexpr Subcommand<JobCommand, JobResult> subcommands[] = {
    leaf<JobCommand::List, run_list>({.word = "list",
                                      .about = "List background jobs",
                                      .alias = "ls",
                                      .traits = item_list("job list")}),
    leaf<JobCommand::Get, run_get, cli::records::read_record_key_args>(
        {.word = "get",
         .about = "Show one background job",
         .arguments = cli::builders::attach_record_key_args,
         .traits = named("job get")}),
    leaf<JobCommand::Watch, run_watch, cli::records::read_watch_args>(
        {.word = "watch",
         .about = "Watch a background job",
         .arguments = cli::builders::attach_watch_args,
         .traits = item_list("job watch")}),
};

constexpr Declaration job{.word = "job", .about = "Inspect background jobs"};

}  // namespace

constinit const Family<JobArgs, JobResults> family = family_group<JobArgs, job, subcommands>();

}  // namespace fenwold::commands::job
