/*
 * Declares the signer command group and connects its status subcommand to the service that
 * resolves signer readiness, wrapping the answer as the family's output.
 */
#include "commands/signer/signer_family.hpp"

#include "commands/output_of.hpp"
#include "services/signer/signer_status_work.hpp"
#include "commands/subcommands.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::signer {
namespace {

SignerResult run_status(const RunContext& context) {
  return output_of<SignerStatus>(
      services::signer::resolve_signer_status(context.config, context.environment));
}

constexpr Subcommand<SignerCommand, SignerResult> subcommands[] = {
    leaf<SignerCommand::Status, run_status>({.word = "status"}),
};

constexpr Declaration signer{.word = "signer",
                             .about = "Show signer readiness",
                             .section = cli::HelpSection::Advanced};

}  // namespace

// constinit forces initialisation at compile time, so code running during start-up in other source
// files finds the table complete.
constinit const Family<SignerArgs, SignerResults> family =
    family_group<SignerArgs, signer, subcommands>();

}  // namespace fenwold::commands::signer
