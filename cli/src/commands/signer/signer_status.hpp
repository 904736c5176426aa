#pragma once

#include "output/command_output.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::signer {

// `signer status`: the signer status of the configured mode; its state
// decides the outcome.
domain::CommandOutput status(const fenwold::runtime::RuntimeConfig& config,
                             const fenwold::runtime::Environment& environment);

}  // namespace fenwold::commands::signer

namespace fenwold::commands::sirl {

// `sirl status`: one run of the remote signer's status command.
domain::CommandOutput status(const fenwold::runtime::RuntimeConfig& config);

}  // namespace fenwold::commands::sirl
