#include "commands/relay/relay_handlers.hpp"

#include <variant>

#include "commands/relay/relay_list.hpp"

namespace fenwold::commands::relay {

DispatchResult dispatch_relay(const cli::RelayArgs& args,
                              const fenwold::runtime::RuntimeConfig& config) {
  struct Subcommand {
    const fenwold::runtime::RuntimeConfig& config;
    DispatchResult operator()(const cli::RelayCommand::List&) const { return list(config); }
  };
  return std::visit(Subcommand{config}, args.command.value);
}

}  // namespace fenwold::commands::relay
