#pragma once

#include "commands/dispatch.hpp"
#include "commands/sirl/sirl_command.hpp"

namespace fenwold::commands::sirl {

// The `sirl` family's subcommands.
DispatchResult dispatch_sirl(const cli::SirlArgs& args,
                             const fenwold::runtime::RuntimeConfig& config);

}  // namespace fenwold::commands::sirl
