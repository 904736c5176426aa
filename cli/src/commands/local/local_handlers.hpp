#pragma once

#include "commands/local/local_command.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::local {

// `local init`: success always.
output::DispatchResult run_init(const fenwold::config::RuntimeConfig& config);
// `local status`, `local backup`, `local export`: unconfigured (exit 3)
// without a replica file, success otherwise.
output::DispatchResult run_status(const fenwold::config::RuntimeConfig& config);
output::DispatchResult run_backup(const fenwold::config::RuntimeConfig& config,
                                  const LocalBackupArgs& args);
output::DispatchResult run_export_manifest(const fenwold::config::RuntimeConfig& config,
                                           const LocalExportArgs& args);

}  // namespace fenwold::commands::local
