#include "commands/signer/signer_handlers.hpp"

#include <variant>

#include "commands/output_of.hpp"
#include "commands/signer/signer_status_work.hpp"

namespace fenwold::commands::signer {

output::DispatchResult dispatch_signer(const SignerArgs& args,
                                       const fenwold::config::RuntimeConfig& config,
                                       const fenwold::config::Environment& environment) {
  struct Subcommand {
    const fenwold::config::RuntimeConfig& config;
    const fenwold::config::Environment& environment;
    output::DispatchResult operator()(const SignerCommand::Status&) const {
      return output_of<SignerStatus>(resolve_signer_status(config, environment));
    }
  };
  return std::visit(Subcommand{config, environment}, args.command.value);
}

}  // namespace fenwold::commands::signer
