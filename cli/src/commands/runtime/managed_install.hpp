#pragma once

#include <expected>

#include "error/runtime_error.hpp"
#include "commands/runtime/management_context.hpp"

namespace fenwold::commands::runtime {

// Installs the platform daemon on `target` from the single matching
// archive of the artifact cache: unpacks it (the previous installation
// stays until the new one is in place), writes a fresh 48-hex-digit bearer
// token to the owner-only token file, the settings file and
// "instance.toml", and registers the instance (the registry updated under
// its lock; `context` sees the change). Neither stops nor signals a
// running daemon. A target without instance paths gets the "not installed"
// report; the first failing step ends the action with its error, leaving
// what earlier steps wrote.
std::expected<ManagedRuntimeActionReport, error::RuntimeError> install_managed_daemon(
    ManagedRuntimeContext& context, const ManagedRuntimeTarget& target);

}  // namespace fenwold::commands::runtime
