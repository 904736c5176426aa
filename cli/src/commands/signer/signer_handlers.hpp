#pragma once

#include "commands/dispatch.hpp"
#include "commands/signer/signer_command.hpp"

namespace fenwold::commands::signer {

// The `signer` family's subcommands.
DispatchResult dispatch_signer(const cli::SignerArgs& args,
                               const fenwold::runtime::RuntimeConfig& config,
                               const fenwold::runtime::Environment& environment);

}  // namespace fenwold::commands::signer
