/*
 * Ties each `job` subcommand to the function that does its work and builds the family object from
 * that table. Thin adapters take the config and the parsed arguments out of what the dispatcher
 * passes and return a shared JobResult.
 */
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

// Each leaf joins an argument record, its runner and, where there are arguments, the function that
// declares them. List and watch are marked as item lists; get shows a single job and is not.
constexpr Subcommand<JobCommand, JobResult> subcommands[] = {
    leaf<JobCommand::List, run_list>({.word = "list",
                                      .about = "List background jobs",
                                      .alias = "ls",
                                      .traits = item_list,
                                      .traced_by_alias = true}),
    leaf<JobCommand::Get, run_get, records::record_key_args>(
        {.word = "get", .about = "Show one background job"}),
    leaf<JobCommand::Watch, run_watch, records::watch_args>(
        {.word = "watch", .about = "Watch a background job", .traits = item_list}),
};

constexpr Declaration job{.word = "job",
                          .about = "Inspect background jobs",
                          .section = cli::HelpSection::Advanced};

}  // namespace

// constinit forces initialisation at compile time, so other static initialisers can read the
// family whatever order they run in.
constinit const Family<JobArgs, JobResults> family = family_group<JobArgs, job, subcommands>();

}  // namespace fenwold::commands::job
