#include "commands/net/net_handlers.hpp"

#include <variant>

#include "commands/net/net_status.hpp"

namespace fenwold::commands {

DispatchResult dispatch_net(const cli::NetArgs& args, const fenwold::runtime::RuntimeConfig& config,
                            const fenwold::runtime::Environment& environment) {
  struct Subcommand {
    const fenwold::runtime::RuntimeConfig& config;
    const fenwold::runtime::Environment& environment;
    DispatchResult operator()(const cli::NetCommand::Status&) const {
      return net::status(config, environment);
    }
  };
  return std::visit(Subcommand{config, environment}, args.command.value);
}

}  // namespace fenwold::commands
