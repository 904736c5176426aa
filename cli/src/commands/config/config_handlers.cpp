/*
 * Runs the chosen `config` subcommand by visiting the variant in the parsed arguments and returns
 * its view with a success outcome.
 */
#include "commands/config/config_family.hpp"

#include <variant>

#include "commands/config/config_show.hpp"
#include "config/environment.hpp"
#include "config/logging_state.hpp"
#include "config/runtime_config.hpp"
#include "commands/config/config_results.hpp"

namespace fenwold::commands::config {

ConfigResult ConfigFamily::run(const ConfigArgs& args, const RunContext& context) {
  const fenwold::config::RuntimeConfig& config = context.config;
  const fenwold::config::LoggingState& logging = context.logging;
  const fenwold::config::Environment& environment = context.environment;
  // A local struct cannot use the enclosing function's variables, so it holds references to them.
  // It has no catch-all overload, so adding a subcommand to the variant without handling it here
  // stops the build.
  struct Subcommand {
    const fenwold::config::RuntimeConfig& config;
    const fenwold::config::LoggingState& logging;
    const fenwold::config::Environment& environment;
    ConfigResult operator()(const ConfigCommand::Show&) const {
      return ConfigOutput{ConfigShow{show(config, logging, environment)},
                                   output::CommandOutcome::Success};
    }
  };
  return std::visit(Subcommand{config, logging, environment}, args.command.value);
}

}  // namespace fenwold::commands::config
