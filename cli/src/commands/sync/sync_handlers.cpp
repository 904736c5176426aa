/*
 * Runs a parsed `sync` command and returns its result. The entry point takes config and clock from
 * the run context and visits the command variant, which calls the one matching handler. Status,
 * pull and push each make a single service call and wrap its outcome; watch repeats the status
 * inspection and gathers the frames into one view, returned only when the last frame is in.
 */
#include "commands/sync/sync_family.hpp"

#include <chrono>
#include <thread>

#include "commands/output_of.hpp"
#include "commands/sync/freshness.hpp"
#include "commands/sync/sync_work.hpp"
#include "config/environment.hpp"
#include "config/runtime_config.hpp"
#include "fenwold/platform/clock/clock.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold::commands::sync {
namespace {

// Each view's outcome follows its state: unconfigured (exit 3),
// unavailable (exit 4), else success. Freshness is seen at the clock's time.
SyncResult status(const fenwold::config::RuntimeConfig& config,
                              const platform::clock::Clock& clock) {
  return output_of<SyncStatus>(inspect_sync(config, clock));
}

SyncResult pull(const fenwold::config::RuntimeConfig& config,
                            const platform::clock::Clock& clock) {
  // The text handed over is fixed, so the outcome depends on the config and the clock alone.
  return output_of<SyncPull>(narrowed_action(
      config, clock, "pull", "relay ingest is not wired into `fenwold sync pull` yet"));
}

SyncResult push(const fenwold::config::RuntimeConfig& config,
                            const platform::clock::Clock& clock) {
  return output_of<SyncPush>(narrowed_action(
      config, clock, "push", "relay publish is not wired into `fenwold sync push` yet"));
}

// `frames` snapshots `interval_ms` apart (no pause after the last), each
// stamped with the clock's time; a failing snapshot fails the whole watch.
// `--frames 0` is a usage error.
SyncResult watch(const fenwold::config::RuntimeConfig& config,
                             const platform::clock::Clock& clock, const SyncWatchArgs& args) {
  if (args.frames == 0) {
    return std::unexpected(
        output::RuntimeError::message("`sync watch --frames` must be greater than 0"));
  }
  SyncWatchView view{.interval_ms = args.interval_ms};
  for (std::size_t sequence = 1; sequence <= args.frames; ++sequence) {
    auto snapshot = inspect_sync(config, clock);
    // Leaves the function on an error, and the frames gathered so far are dropped with the local
    // view.
    FENWOLD_TRY(snapshot);
    // State, freshness and queue are copied, as the snapshot is still read below.
    view.frames.push_back({sequence, platform::clock::unix_seconds(clock.now()), snapshot->state,
                           snapshot->relay_count, snapshot->freshness, snapshot->queue});
    view.state = snapshot->state;
    view.source = std::move(snapshot->source);
    view.reason = std::move(snapshot->reason);
    view.actions = std::move(snapshot->actions);
    // With 3 frames at 500 ms it sleeps after frames 1 and 2, so the pauses add up to about one
    // second and the result isn't held back after frame 3.
    if (sequence < args.frames) {
      std::this_thread::sleep_for(std::chrono::milliseconds(args.interval_ms));
    }
  }
  return output_of<SyncWatch>(std::move(view));
}

}  // namespace

SyncResult SyncFamily::run(const SyncArgs& args, const RunContext& context) {
  const fenwold::config::RuntimeConfig& config = context.config;
  const fenwold::config::Environment& environment = context.environment;
  // One overload per alternative and no catch-all, so a new subcommand won't compile until it is
  // handled here. The overloads must share a return type for the visit to work.
  struct Subcommand {
    const fenwold::config::RuntimeConfig& config;
    const platform::clock::Clock& clock;
    SyncResult operator()(const SyncCommand::Status&) const {
      return status(config, clock);
    }
    SyncResult operator()(const SyncCommand::Pull&) const {
      return pull(config, clock);
    }
    SyncResult operator()(const SyncCommand::Push&) const {
      return push(config, clock);
    }
    SyncResult operator()(const SyncCommand::Watch& command) const {
      return watch(config, clock, command.args);
    }
  };
  // The visitor holds references only, which is enough because it is used up within this one
  // expression.
  return std::visit(Subcommand{config, environment.clock()}, args.command.value);
}

}  // namespace fenwold::commands::sync
