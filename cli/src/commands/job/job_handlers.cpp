#include "commands/job/job_handlers.hpp"

#include "commands/job/job_work.hpp"
#include "output/command_output.hpp"

namespace fenwold::commands::job {

DispatchResult dispatch_job(const cli::JobArgs& args, const runtime::RuntimeConfig& config) {
  struct Subcommand {
    const runtime::RuntimeConfig& config;
    DispatchResult operator()(const cli::JobCommand::List&) const {
      return runtime::job::list(config);
    }
    DispatchResult operator()(const cli::JobCommand::Get& command) const {
      return runtime::job::get(config, command.args.key);
    }
    DispatchResult operator()(const cli::JobCommand::Watch& command) const {
      return runtime::job::watch(config, command.args);
    }
  };
  return std::visit(Subcommand{config}, args.command.value);
}

}  // namespace fenwold::commands::job
