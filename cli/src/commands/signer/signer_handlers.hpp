#pragma once

#include "commands/signer/signer_command.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::signer {

// The `signer` family's subcommands.
DispatchResult dispatch_signer(const cli::SignerArgs& args,
                               const fenwold::runtime::RuntimeConfig& config,
                               const fenwold::runtime::Environment& environment);

}  // namespace fenwold::commands::signer
