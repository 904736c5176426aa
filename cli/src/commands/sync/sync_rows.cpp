#include "cli/command_rows.hpp"
#include "commands/sync/sync_family.hpp"
#include "cli/field_reader.hpp"

// The `sync` family's part of the parser: the readers of its records and
// its rows of the command table.
namespace fenwold::commands::sync {
namespace {

using namespace cli::table;

Read<SyncWatchArgs> read_sync_watch_args(cli::ArgMatches& matches) {
  cli::FieldReader field(matches);
  return field.finish(SyncWatchArgs{
      .frames = field.size("frames"),
      .interval_ms = field.u64("interval_ms"),
  });
}

constexpr SubcommandRow<VariantOf<SyncCommand>> subcommands[] = {
    leaf<SyncCommand, SyncCommand::Status>("status", named("sync status")),
    leaf<SyncCommand, SyncCommand::Pull>("pull", without_dry_run("sync pull")),
    leaf<SyncCommand, SyncCommand::Push>("push", without_dry_run("sync push")),
    leaf<SyncCommand, SyncCommand::Watch, read_sync_watch_args>("watch",
                                                                item_list("sync watch")),
};

}  // namespace

constinit const cli::table::FamilyRows<SyncArgs> SyncFamily::rows = family_group<SyncArgs, subcommands>();

}  // namespace fenwold::commands::sync
