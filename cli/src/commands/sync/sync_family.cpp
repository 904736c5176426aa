/*
 * Declares the `sync` command group and runs its subcommands. The table pairs each alternative of
 * the parsed command with a handler, and the family object built from it is what the rest of the
 * program sees. Handlers take the config and clock from the run context, ask the replica service
 * for a view or an error, and wrap it in the output alternative that selects its rendering. Only
 * watch has arguments and loops.
 */
#include "commands/sync/sync_family.hpp"

#include <chrono>
#include <thread>
#include <utility>

#include "cli/argument_binding.hpp"
#include "commands/output_of.hpp"
#include "commands/subcommands.hpp"
#include "services/replica/sync_snapshot.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "fenwold/platform/clock/clock.hpp"
#include "fenwold/platform/result/try.hpp"

// The `sync` commands. Each view's outcome follows its state: unconfigured
// (exit 3), unavailable (exit 4), else success. Freshness is seen at the
// clock's time.
namespace fenwold::commands::sync {
namespace {

using services::replica::inspect_sync;
using services::replica::narrowed_action;

SyncResult status(const RunContext& context) {
  return output_of<SyncStatus>(inspect_sync(context.config, context.environment.clock()));
}

SyncResult pull(const RunContext& context) {
  // Pull and push share one view type, so the alternative named here is what keeps their results
  // apart.
  return output_of<SyncPull>(
      narrowed_action(context.config, context.environment.clock(), "pull",
                      "relay ingest is not wired into `fenwold sync pull` yet"));
}

SyncResult push(const RunContext& context) {
  return output_of<SyncPush>(
      narrowed_action(context.config, context.environment.clock(), "push",
                      "relay publish is not wired into `fenwold sync push` yet"));
}

// `frames` snapshots `interval_ms` apart (no pause after the last), each
// stamped with the clock's time; a failing snapshot fails the whole watch.
// `--frames 0` is a usage error.
SyncResult watch(const SyncWatchArgs& args, const RunContext& context) {
  // Checked first because with zero frames the loop would never run and an empty view would pass
  // for a result.
  if (args.frames == 0) {
    return std::unexpected(
        error::RuntimeError::message("`sync watch --frames` must be greater than 0"));
  }
  const platform::clock::Clock& clock = context.environment.clock();
  SyncWatchView view{.interval_ms = args.interval_ms};
  for (std::size_t sequence = 1; sequence <= args.frames; ++sequence) {
    auto snapshot = inspect_sync(context.config, clock);
    FENWOLD_TRY(snapshot);
    // The stamp is a separate clock reading taken once the snapshot is back.
    view.frames.push_back({sequence, platform::clock::unix_seconds(clock.now()), snapshot->state,
                           snapshot->relay_count, snapshot->freshness, snapshot->queue});
    // Overwritten on every pass, so the view ends with the last snapshot's values. The moves are
    // harmless to the frame, which holds none of these three moved fields.
    view.state = snapshot->state;
    view.source = std::move(snapshot->source);
    view.reason = std::move(snapshot->reason);
    view.actions = std::move(snapshot->actions);
    if (sequence < args.frames) {
      std::this_thread::sleep_for(std::chrono::milliseconds(args.interval_ms));
    }
  }
  return output_of<SyncWatch>(std::move(view));
}

constexpr auto watch_args = cli::arguments(
    cli::option(&SyncWatchArgs::frames, "frames", "FRAMES").as(cli::ValueKind::Size),
    cli::option(&SyncWatchArgs::interval_ms, "interval-ms", "INTERVAL_MS").defaulted("1000"));

// Rows follow the order of the variant's alternatives. Watch also names its argument binding,
// since its handler takes the parsed arguments before the context.
constexpr Subcommand<SyncCommand, SyncResult> subcommands[] = {
    leaf<SyncCommand::Status, status>({.word = "status"}),
    leaf<SyncCommand::Pull, pull>({.word = "pull", .traits = without_dry_run}),
    leaf<SyncCommand::Push, push>({.word = "push", .traits = without_dry_run}),
    leaf<SyncCommand::Watch, watch, watch_args>({.word = "watch", .traits = item_list}),
};

constexpr Declaration sync{.word = "sync",
                           .about = "Inspect sync status and watch updates",
                           .section = cli::HelpSection::Advanced};

}  // namespace

// `constinit` makes the compiler reject any run-time initialisation, so other static objects can't
// see the family half built.
constinit const Family<SyncArgs, SyncResults> family = family_group<SyncArgs, sync, subcommands>();

}  // namespace fenwold::commands::sync
