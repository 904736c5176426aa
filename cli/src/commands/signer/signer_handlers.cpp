#include "commands/signer/signer_handlers.hpp"

#include <variant>

#include "commands/output_of.hpp"
#include "commands/signer/signer_status_work.hpp"

namespace fenwold::commands::signer {

DispatchResult dispatch_signer(const cli::SignerArgs& args,
                               const fenwold::runtime::RuntimeConfig& config,
                               const fenwold::runtime::Environment& environment) {
  struct Subcommand {
    const fenwold::runtime::RuntimeConfig& config;
    const fenwold::runtime::Environment& environment;
    DispatchResult operator()(const cli::SignerCommand::Status&) const {
      return output_of<domain::SignerStatus>(
          fenwold::runtime::signer::resolve_signer_status(config, environment));
    }
  };
  return std::visit(Subcommand{config, environment}, args.command.value);
}

}  // namespace fenwold::commands::signer
