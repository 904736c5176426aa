#include "commands/config/config_handlers.hpp"

#include <variant>

#include "commands/config/config_show.hpp"
#include "output/command_output.hpp"

namespace fenwold::commands::config {

output::DispatchResult dispatch_config(const ConfigArgs& args,
                                       const fenwold::config::RuntimeConfig& config,
                                       const fenwold::config::LoggingState& logging,
                                       const fenwold::config::Environment& environment) {
  struct Subcommand {
    const fenwold::config::RuntimeConfig& config;
    const fenwold::config::LoggingState& logging;
    const fenwold::config::Environment& environment;
    output::DispatchResult operator()(const ConfigCommand::Show&) const {
      return output::CommandOutput{ConfigShow{show(config, logging, environment)},
                                   output::CommandOutcome::Success};
    }
  };
  return std::visit(Subcommand{config, logging, environment}, args.command.value);
}

}  // namespace fenwold::commands::config
