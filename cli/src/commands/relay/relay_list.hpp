#pragma once

#include "output/command_output.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::relay {

// The relays this invocation would use, from the configuration alone: no
// relay is contacted. Unconfigured (exit 3) without relays, success
// otherwise; there is no failure.
output::CommandOutput list(const fenwold::config::RuntimeConfig& config);

}  // namespace fenwold::commands::relay
