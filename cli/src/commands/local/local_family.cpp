/*
 * Declares the `local` family and runs its four subcommands. A table ties each word to its
 * alternative, its runner and, for export and backup, the description that binds options to record
 * members. The runners pass the configuration and any arguments to the work functions and wrap the
 * views as family results.
 */
#include "commands/local/local_family.hpp"

#include "cli/argument_binding.hpp"
#include "commands/local/local_work.hpp"
#include "commands/output_of.hpp"
#include "commands/subcommands.hpp"
#include "config/runtime_config.hpp"
#include "services/replica/replica_init.hpp"
#include "services/replica/replica_status.hpp"

namespace fenwold::commands::local {
namespace {

using services::replica::init;
using services::replica::status;

// `local init`: success always.
LocalResult run_init(const RunContext& context) {
  return output_of<LocalInit>(init(context.config));
}

// `local status`, `local backup`, `local export`: unconfigured (exit 3)
// without a replica file, success otherwise.
LocalResult run_status(const RunContext& context) {
  return output_of<LocalStatus>(status(context.config));
}

LocalResult run_backup(const LocalBackupArgs& args, const RunContext& context) {
  return output_of<LocalBackup>(backup(context.config, args.output));
}

LocalResult run_export_manifest(const LocalExportArgs& args, const RunContext& context) {
  return output_of<LocalExport>(export_manifest(context.config, args.format, args.output));
}

// Both write the file their own `--output` names.
constexpr auto export_args = cli::arguments(
    cli::option(&LocalExportArgs::format, "format", "FORMAT")
        .one_of(cli::local_export_format_values),
    cli::option(&LocalExportArgs::output, "output", "OUTPUT"));

// Options are bound by member pointer, so a value goes straight into the record and no separate
// reader is needed.
constexpr auto backup_args =
    cli::arguments(cli::option(&LocalBackupArgs::output, "output", "OUTPUT"));

// Rows follow the order of the alternatives in LocalCommand, which is the help order. Init and
// Status carry no arguments, so their runners take the context alone.
constexpr Subcommand<LocalCommand, LocalResult> subcommands[] = {
    leaf<LocalCommand::Init, run_init>({.word = "init", .traits = without_dry_run}),
    leaf<LocalCommand::Status, run_status>({.word = "status"}),
    leaf<LocalCommand::Export, run_export_manifest, export_args>(
        {.word = "export", .traits = writes_file}),
    leaf<LocalCommand::Backup, run_backup, backup_args>({.word = "backup", .traits = writes_file}),
};

constexpr Declaration local{.word = "local",
                            .about = "Manage local market data storage",
                            .section = cli::HelpSection::Advanced};

}  // namespace

// The extern declaration in the header gives this object external linkage; a const at namespace
// scope would otherwise be visible only in this source file.
constinit const Family<LocalArgs, LocalResults> family =
    family_group<LocalArgs, local, subcommands>();

}  // namespace fenwold::commands::local
