#pragma once

#include <expected>

#include "commands/runtime/artifact_cache.hpp"
#include "commands/runtime/management_context.hpp"
#include "fenwold/platform/secret/secret_bytes.hpp"
#include "fenwold_runtime_manager/instance_record.hpp"
#include "error/runtime_error.hpp"
#include "services/managed/managed_settings.hpp"

namespace fenwold::commands::runtime {

// What an install of the platform daemon writes, worked out before its
// first write: the single matching archive of the artifact cache, a fresh
// 48-hex-digit bearer token (in wiped memory), the settings and the
// instance record (whose binary path is the install folder's until the
// archive is unpacked).
struct InstallPlan {
  ResolvedManagedArtifact archive;
  services::managed::ManagedFenwolddSettingsFile settings;
  platform::secret::SecretString token;
  fenwold_runtime_manager::model::ManagedRuntimeInstanceRecord record;
};

// The plan of an install on `target`, which has instance paths. Failures:
// the distribution errors, the artifact cache's, the random source's, and
// the serialize errors of settings or a record that cannot hold a path
// (one that is not UTF-8): so an install that could not finish writes
// nothing.
std::expected<InstallPlan, error::RuntimeError> plan_install(const ManagedRuntimeContext& context,
                                                              const ManagedRuntimeTarget& target);

// Carries out `plan` on `target`: unpacks the archive (the previous
// installation stays until the new one is in place), writes the
// owner-only token file, the settings file and "instance.toml", registers
// the instance (the registry updated under its lock; `context` sees the
// change) and clears what a config set cut short left. Neither stops nor
// signals a running daemon. The first failing step ends the action with
// its error, leaving what earlier steps wrote.
std::expected<ManagedRuntimeActionReport, error::RuntimeError> install_managed_daemon(
    ManagedRuntimeContext& context, const ManagedRuntimeTarget& target, InstallPlan plan);

}  // namespace fenwold::commands::runtime
