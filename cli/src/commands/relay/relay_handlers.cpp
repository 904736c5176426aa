/*
 * Routes parsed `relay` arguments to the function for the chosen subcommand, passing on only the
 * configuration.
 */
#include "commands/relay/relay_family.hpp"

#include <variant>

#include "commands/relay/relay_list.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::relay {

RelayResult RelayFamily::run(const RelayArgs& args, const RunContext& context) {
  const fenwold::config::RuntimeConfig& config = context.config;
  // std::visit needs an overload for every alternative, so adding one to RelayCommand fails to
  // compile until it is handled here.
  struct Subcommand {
    const fenwold::config::RuntimeConfig& config;
    RelayResult operator()(const RelayCommand::List&) const { return list(config); }
  };
  return std::visit(Subcommand{config}, args.command.value);
}

}  // namespace fenwold::commands::relay
