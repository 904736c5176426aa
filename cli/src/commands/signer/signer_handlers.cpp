/*
 * Runs the signer subcommand that the parsed arguments hold: visiting the variant picks the
 * overload for its alternative, which resolves the status from configuration and environment and
 * wraps it as the family's result.
 */
#include "commands/signer/signer_family.hpp"

#include <variant>

#include "commands/output_of.hpp"
#include "commands/signer/signer_status_work.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::signer {

SignerResult SignerFamily::run(const SignerArgs& args, const RunContext& context) {
  const fenwold::config::RuntimeConfig& config = context.config;
  const fenwold::config::Environment& environment = context.environment;
  // An alternative with no matching overload here fails to compile, so a new subcommand can't be
  // left unhandled.
  struct Subcommand {
    const fenwold::config::RuntimeConfig& config;
    const fenwold::config::Environment& environment;
    SignerResult operator()(const SignerCommand::Status&) const {
      return output_of<SignerStatus>(resolve_signer_status(config, environment));
    }
  };
  return std::visit(Subcommand{config, environment}, args.command.value);
}

}  // namespace fenwold::commands::signer
