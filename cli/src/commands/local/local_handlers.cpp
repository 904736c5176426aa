#include "commands/local/local_handlers.hpp"

#include "commands/local/local_work.hpp"
#include "commands/output_of.hpp"

namespace fenwold::commands::local {

DispatchResult init(const runtime::RuntimeConfig& config) {
  return output_of<domain::LocalInit>(runtime::local::init(config));
}

DispatchResult status(const runtime::RuntimeConfig& config) {
  return output_of<domain::LocalStatus>(runtime::local::status(config));
}

DispatchResult backup(const runtime::RuntimeConfig& config, const cli::LocalBackupArgs& args) {
  return output_of<domain::LocalBackup>(runtime::local::backup(config, args.output));
}

DispatchResult export_manifest(const runtime::RuntimeConfig& config,
                               const cli::LocalExportArgs& args) {
  return output_of<domain::LocalExport>(
      runtime::local::export_manifest(config, args.format, args.output));
}

DispatchResult dispatch_local(const cli::LocalArgs& args, const runtime::RuntimeConfig& config) {
  struct Subcommand {
    const runtime::RuntimeConfig& config;
    DispatchResult operator()(const cli::LocalCommand::Init&) const { return init(config); }
    DispatchResult operator()(const cli::LocalCommand::Status&) const { return status(config); }
    DispatchResult operator()(const cli::LocalCommand::Export& command) const {
      return export_manifest(config, command.args);
    }
    DispatchResult operator()(const cli::LocalCommand::Backup& command) const {
      return backup(config, command.args);
    }
  };
  return std::visit(Subcommand{config}, args.command.value);
}

}  // namespace fenwold::commands::local
