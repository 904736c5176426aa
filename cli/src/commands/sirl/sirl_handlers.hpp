#pragma once

#include "commands/sirl/sirl_command.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::sirl {

// The `sirl` family's subcommands.
output::DispatchResult dispatch_sirl(const SirlArgs& args,
                                     const fenwold::config::RuntimeConfig& config);

}  // namespace fenwold::commands::sirl
