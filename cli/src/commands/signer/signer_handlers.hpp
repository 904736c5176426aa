#pragma once

#include "commands/signer/signer_command.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::signer {

// The `signer` family's subcommands.
output::DispatchResult dispatch_signer(const SignerArgs& args,
                                       const fenwold::config::RuntimeConfig& config,
                                       const fenwold::config::Environment& environment);

}  // namespace fenwold::commands::signer
