/*
 * Runs the parsed `net` subcommand by visiting the variant in its arguments and passing config and
 * environment on to status().
 */
#include "commands/net/net_family.hpp"

#include <variant>

#include "commands/net/net_status.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::net {

NetResult NetFamily::run(const NetArgs& args, const RunContext& context) {
  const fenwold::config::RuntimeConfig& config = context.config;
  const fenwold::config::Environment& environment = context.environment;
  struct Subcommand {
    const fenwold::config::RuntimeConfig& config;
    const fenwold::config::Environment& environment;
    // std::visit needs an overload for every alternative, so a new one in NetCommand will not
    // compile until it is handled here.
    NetResult operator()(const NetCommand::Status&) const {
      return status(config, environment);
    }
  };
  return std::visit(Subcommand{config, environment}, args.command.value);
}

}  // namespace fenwold::commands::net
