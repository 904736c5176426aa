/*
 * Runs the `local` subcommand that the parser chose. The variant in the arguments is visited, and
 * the matching overload calls one helper, which runs the work function and passes its return value
 * to output_of under the result type of that command. Of the run context only the configuration is
 * used.
 */
#include "commands/local/local_family.hpp"
#include "commands/local/local_work.hpp"
#include "commands/output_of.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::commands::local {
namespace {

// `local init`: success always.
LocalResult run_init(const fenwold::config::RuntimeConfig& config) {
  return output_of<LocalInit>(init(config));
}

// `local status`, `local backup`, `local export`: unconfigured (exit 3)
// without a replica file, success otherwise.
LocalResult run_status(const fenwold::config::RuntimeConfig& config) {
  return output_of<LocalStatus>(status(config));
}

LocalResult run_backup(const fenwold::config::RuntimeConfig& config,
                                  const LocalBackupArgs& args) {
  return output_of<LocalBackup>(backup(config, args.output));
}

LocalResult run_export_manifest(const fenwold::config::RuntimeConfig& config,
                                           const LocalExportArgs& args) {
  return output_of<LocalExport>(export_manifest(config, args.format, args.output));
}

}  // namespace

LocalResult LocalFamily::run(const LocalArgs& args, const RunContext& context) {
  const fenwold::config::RuntimeConfig& config = context.config;
  // There is an overload for each subcommand and no catch-all, so a new alternative in the variant
  // fails to compile until it is handled here. The configuration is held by reference, which is
  // enough because std::visit uses the object at once.
  struct Subcommand {
    const fenwold::config::RuntimeConfig& config;
    LocalResult operator()(const LocalCommand::Init&) const { return run_init(config); }
    LocalResult operator()(const LocalCommand::Status&) const {
      return run_status(config);
    }
    LocalResult operator()(const LocalCommand::Export& command) const {
      return run_export_manifest(config, command.args);
    }
    LocalResult operator()(const LocalCommand::Backup& command) const {
      return run_backup(config, command.args);
    }
  };
  return std::visit(Subcommand{config}, args.command.value);
}

}  // namespace fenwold::commands::local
