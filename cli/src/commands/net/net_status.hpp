#pragma once

#include <expected>

#include "commands/net/net_family.hpp"
#include "error/runtime_error.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::net {

// `net status`: the relay posture from the configuration and the acting
// account; no relay is contacted. Unconfigured without relays, else
// success; an unresolved account shows only in the resolution.
NetResult status(
    const fenwold::config::RuntimeConfig& config, const fenwold::config::Environment& environment);

}  // namespace fenwold::commands::net
