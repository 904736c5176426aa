#pragma once

#include "commands/local/local_command.hpp"
#include "config/runtime_config.hpp"
#include "output/dispatch_result.hpp"

namespace fenwold::commands::local {

// `local init`: success always.
DispatchResult init(const fenwold::runtime::RuntimeConfig& config);
// `local status`, `local backup`, `local export`: unconfigured (exit 3)
// without a replica file, success otherwise.
DispatchResult status(const fenwold::runtime::RuntimeConfig& config);
DispatchResult backup(const fenwold::runtime::RuntimeConfig& config,
                      const cli::LocalBackupArgs& args);
DispatchResult export_manifest(const fenwold::runtime::RuntimeConfig& config,
                               const cli::LocalExportArgs& args);

// The `local` family's subcommands.
DispatchResult dispatch_local(const cli::LocalArgs& args,
                              const fenwold::runtime::RuntimeConfig& config);

}  // namespace fenwold::commands::local
