#pragma once

#include "cli/command.hpp"
#include "commands/dispatch.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::local {

// `local init`: success always.
DispatchResult init(const runtime::RuntimeConfig& config);
// `local status`, `local backup`, `local export`: unconfigured (exit 3)
// without a replica file, success otherwise.
DispatchResult status(const runtime::RuntimeConfig& config);
DispatchResult backup(const runtime::RuntimeConfig& config, const cli::LocalBackupArgs& args);
DispatchResult export_manifest(const runtime::RuntimeConfig& config,
                               const cli::LocalExportArgs& args);

// The `local` family's subcommands.
DispatchResult dispatch_local(const cli::LocalArgs& args, const runtime::RuntimeConfig& config);

}  // namespace fenwold::commands::local
