/*
 * Turns the matches of the command line into typed `local` arguments. The table pairs a
 * subcommand's word with its variant alternative and command name, and for export and backup also
 * with the reader that fills the arguments.
 */
#include "cli/command_rows.hpp"
#include "commands/local/local_family.hpp"
#include "cli/field_reader.hpp"

// The `local` family's part of the parser: the readers of its records and
// its rows of the command table.
namespace fenwold::commands::local {
namespace {

using namespace cli::table;

Read<LocalExportArgs> read_local_export_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  // The braces read the fields in the order written, and finish gets the record only after all of
  // them were read.
  return field.finish(LocalExportArgs{
      .format = field.choice<cli::LocalExportFormat>("format", cli::local_export_format_values),
      .output = field.path("output"),
  });
}

Read<LocalBackupArgs> read_local_backup_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(LocalBackupArgs{.output = field.path("output")});
}

constexpr SubcommandRow<VariantOf<LocalCommand>> subcommands[] = {
    leaf<LocalCommand, LocalCommand::Init>("init", without_dry_run("local init")),
    leaf<LocalCommand, LocalCommand::Status>("status", named("local status")),
    leaf<LocalCommand, LocalCommand::Export, read_local_export_args>(
        "export", writes_file("local export")),
    leaf<LocalCommand, LocalCommand::Backup, read_local_backup_args>(
        "backup", writes_file("local backup")),
};

}  // namespace

// constinit has the table built at compile time, so no static initializer can see it half made.
constinit const cli::table::FamilyRows<LocalArgs> LocalFamily::rows =
    family_group<LocalArgs, subcommands>();

}  // namespace fenwold::commands::local
