#pragma once

#include "commands/relay/relay_family.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::relay {

// The relays this invocation would use, from the configuration alone: no
// relay is contacted. Unconfigured (exit 3) without relays, success
// otherwise; there is no failure.
RelayOutput list(const fenwold::config::RuntimeConfig& config);

}  // namespace fenwold::commands::relay
