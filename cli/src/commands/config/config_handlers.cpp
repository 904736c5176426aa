#include "commands/config/config_handlers.hpp"

#include <variant>

#include "commands/config/config_show.hpp"
#include "output/command_output.hpp"

namespace fenwold::commands::runtime {

DispatchResult dispatch_config(const cli::ConfigArgs& args,
                               const fenwold::runtime::RuntimeConfig& config,
                               const fenwold::runtime::LoggingState& logging,
                               const fenwold::runtime::Environment& environment) {
  struct Subcommand {
    const fenwold::runtime::RuntimeConfig& config;
    const fenwold::runtime::LoggingState& logging;
    const fenwold::runtime::Environment& environment;
    DispatchResult operator()(const cli::ConfigCommand::Show&) const {
      return domain::CommandOutput{domain::ConfigShow{show(config, logging, environment)},
                                   domain::CommandOutcome::Success};
    }
  };
  return std::visit(Subcommand{config, logging, environment}, args.command.value);
}

}  // namespace fenwold::commands::runtime
