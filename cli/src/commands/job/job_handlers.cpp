#include "commands/job/job_family.hpp"

#include "commands/job/job_work.hpp"
#include "config/runtime_config.hpp"
#include "output/command_output.hpp"

namespace fenwold::commands::job {

output::DispatchResult JobFamily::run(const JobArgs& args, const RunContext& context) {
  const fenwold::config::RuntimeConfig& config = context.config;
  struct Subcommand {
    const fenwold::config::RuntimeConfig& config;
    output::DispatchResult operator()(const JobCommand::List&) const { return list(config); }
    output::DispatchResult operator()(const JobCommand::Get& command) const {
      return get(config, command.args.key);
    }
    output::DispatchResult operator()(const JobCommand::Watch& command) const {
      return watch(config, command.args);
    }
  };
  return std::visit(Subcommand{config}, args.command.value);
}

}  // namespace fenwold::commands::job
