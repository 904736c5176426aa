#pragma once

#include "commands/config/config_views.hpp"
#include "config/environment.hpp"
#include "config/logging_state.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::config {

// `config show`: every section of the configuration, whether the two
// configuration files exist, the logging state, the account secret
// backend, the capability bindings and how the three pluggable providers
// resolve now, the backend as `environment` offers it. Writes nothing and
// cannot fail; a daemon bearer token is shown only as configured or not.
ConfigShowView show(const fenwold::config::RuntimeConfig& config,
                    const fenwold::config::LoggingState& logging,
                    const fenwold::config::Environment& environment);

}  // namespace fenwold::commands::config
