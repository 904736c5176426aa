#pragma once

#include <expected>

#include "domain/command_output.hpp"
#include "domain/runtime_error.hpp"
#include "runtime/environment.hpp"
#include "runtime/runtime_config.hpp"

namespace fenwold::commands::net {

// `net status`: the relay posture from the configuration and the acting
// account; no relay is contacted. Unconfigured without relays, else
// success; an unresolved account shows only in the resolution.
std::expected<domain::CommandOutput, domain::RuntimeError> status(
    const runtime::RuntimeConfig& config, const runtime::Environment& environment);

}  // namespace fenwold::commands::net
