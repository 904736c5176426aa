#pragma once

#include <expected>
#include <optional>
#include <string>

#include "error/runtime_error.hpp"
#include "commands/runtime/management_context.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::runtime {

// The arguments of `runtime config set`, exactly as typed.
struct RuntimeConfigMutationRequest {
  std::string runtime;
  std::optional<std::string> instance;
  std::string key;
  std::string value;
};

// Changes one key of the managed daemon's settings file and keeps the
// token file, "instance.toml" and the registry in step; a running daemon
// sees the change at its next start. Holds the instance's lock throughout,
// as the lifecycle actions do, and works out the whole change before its
// first write; its writes stand between the putting down and the removal
// of the unfinished-set marker, so one cut short is refused by start until
// a set (any key: the registry's address is taken from the settings then)
// or an install is run again. Refusals (not an active or admitted
// target, not installed) are reports; a bad key or value, an unreadable or
// unparsable settings file and an enabled bridge without a token are
// errors. A bearer token given as the value never appears in a report or
// error.
std::expected<ManagedRuntimeActionReport, error::RuntimeError> apply_config_set(
    const fenwold::config::RuntimeConfig& config, const RuntimeConfigMutationRequest& request);

}  // namespace fenwold::commands::runtime
