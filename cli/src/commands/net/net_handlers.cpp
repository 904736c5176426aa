#include "commands/net/net_handlers.hpp"

#include <variant>

#include "commands/net/net_status.hpp"

namespace fenwold::commands::net {

output::DispatchResult dispatch_net(const NetArgs& args,
                                    const fenwold::config::RuntimeConfig& config,
                                    const fenwold::config::Environment& environment) {
  struct Subcommand {
    const fenwold::config::RuntimeConfig& config;
    const fenwold::config::Environment& environment;
    output::DispatchResult operator()(const NetCommand::Status&) const {
      return status(config, environment);
    }
  };
  return std::visit(Subcommand{config, environment}, args.command.value);
}

}  // namespace fenwold::commands::net
