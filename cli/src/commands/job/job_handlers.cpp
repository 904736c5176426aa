/*
 * Runs the chosen `job` subcommand by visiting the command variant: each alternative has its own
 * call operator, which forwards to list, get or watch with the context's config. An alternative
 * added without an operator here does not compile.
 */
#include "commands/job/job_family.hpp"

#include "commands/job/job_work.hpp"
#include "config/runtime_config.hpp"
#include "commands/job/job_results.hpp"

namespace fenwold::commands::job {

JobResult JobFamily::run(const JobArgs& args, const RunContext& context) {
  const fenwold::config::RuntimeConfig& config = context.config;
  struct Subcommand {
    const fenwold::config::RuntimeConfig& config;
    JobResult operator()(const JobCommand::List&) const { return list(config); }
    JobResult operator()(const JobCommand::Get& command) const {
      return get(config, command.args.key);
    }
    JobResult operator()(const JobCommand::Watch& command) const {
      return watch(config, command.args);
    }
  };
  return std::visit(Subcommand{config}, args.command.value);
}

}  // namespace fenwold::commands::job
