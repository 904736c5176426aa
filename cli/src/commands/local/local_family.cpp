#include "commands/local/local_family.hpp"

#include "cli/field_reader.hpp"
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

Read<LocalExportArgs> read_local_export_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(LocalExportArgs{
      .format = field.choice<cli::LocalExportFormat>("format", cli::local_export_format_values),
      .output = field.path("output"),
  });
}

Read<LocalBackupArgs> read_local_backup_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(LocalBackupArgs{.output = field.path("output")});
}

cli::ArgumentDef output_option() {
  using namespace cli::builders;
  return required(option("output", "output", "OUTPUT", cli::ValueKind::Path));
}

void attach_local_export_args(cli::CommandDef& command) {
  using namespace cli::builders;
  command.arguments.push_back(
      required(one_of(option("format", "format", "FORMAT"), cli::local_export_format_values)));
  command.arguments.push_back(output_option());
}

void attach_local_backup_args(cli::CommandDef& command) {
  command.arguments.push_back(output_option());
}

constexpr Subcommand<LocalCommand, LocalResult> subcommands[] = {
    leaf<LocalCommand::Init, run_init>({.word = "init", .traits = without_dry_run("local init")}),
    leaf<LocalCommand::Status, run_status>({.word = "status", .traits = named("local status")}),
    leaf<LocalCommand::Export, run_export_manifest, read_local_export_args>(
        {.word = "export",
         .arguments = attach_local_export_args,
         .traits = writes_file("local export")}),
    leaf<LocalCommand::Backup, run_backup, read_local_backup_args>(
        {.word = "backup",
         .arguments = attach_local_backup_args,
         .traits = writes_file("local backup")}),
};

constexpr Declaration local{.word = "local", .about = "Manage local market data storage"};

}  // namespace

constinit const Family<LocalArgs, LocalResults> family =
    family_group<LocalArgs, local, subcommands>();

}  // namespace fenwold::commands::local
