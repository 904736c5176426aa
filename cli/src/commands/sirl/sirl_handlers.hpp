#pragma once

#include "commands/sirl/sirl_command.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::sirl {

// The `sirl` family's subcommands.
DispatchResult dispatch_sirl(const cli::SirlArgs& args,
                             const fenwold::runtime::RuntimeConfig& config);

}  // namespace fenwold::commands::sirl
