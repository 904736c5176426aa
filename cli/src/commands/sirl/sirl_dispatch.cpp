/*
 * Dispatches a parsed sirl command by visiting its variant: Status returns what status(config)
 * yields, and an alternative without an overload would not compile.
 */
#include "commands/sirl/sirl_dispatch.hpp"

#include <variant>

#include "commands/signer/signer_status.hpp"

namespace fenwold::commands::sirl {

DispatchResult dispatch_sirl(const cli::SirlArgs& args,
                             const fenwold::runtime::RuntimeConfig& config) {
  struct Subcommand {
    const fenwold::runtime::RuntimeConfig& config;
    DispatchResult operator()(const cli::SirlCommand::Status&) const { return status(config); }
  };
  return std::visit(Subcommand{config}, args.command.value);
}

}  // namespace fenwold::commands::sirl
