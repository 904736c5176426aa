#include "commands/relay/relay_handlers.hpp"

#include <variant>

#include "commands/relay/relay_list.hpp"

namespace fenwold::commands::relay {

output::DispatchResult dispatch_relay(const RelayArgs& args,
                                      const fenwold::config::RuntimeConfig& config) {
  struct Subcommand {
    const fenwold::config::RuntimeConfig& config;
    output::DispatchResult operator()(const RelayCommand::List&) const { return list(config); }
  };
  return std::visit(Subcommand{config}, args.command.value);
}

}  // namespace fenwold::commands::relay
