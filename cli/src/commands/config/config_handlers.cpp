#include "commands/config/config_family.hpp"

#include <variant>

#include "commands/config/config_show.hpp"
#include "config/environment.hpp"
#include "config/logging_state.hpp"
#include "config/runtime_config.hpp"
#include "output/command_output.hpp"

namespace fenwold::commands::config {

output::DispatchResult ConfigFamily::run(const ConfigArgs& args, const RunContext& context) {
  const fenwold::config::RuntimeConfig& config = context.config;
  const fenwold::config::LoggingState& logging = context.logging;
  const fenwold::config::Environment& environment = context.environment;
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
