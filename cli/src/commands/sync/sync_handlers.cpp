#include "commands/sync/sync_handlers.hpp"

#include <chrono>
#include <thread>

#include "commands/output_of.hpp"
#include "commands/sync/freshness.hpp"
#include "commands/sync/sync_work.hpp"
#include "fenwold/platform/clock/clock.hpp"
#include "fenwold/platform/result/try.hpp"

namespace fenwold::commands::sync {

DispatchResult status(const runtime::RuntimeConfig& config, const platform::clock::Clock& clock) {
  return output_of<domain::SyncStatus>(runtime::sync::inspect_sync(config, clock));
}

DispatchResult pull(const runtime::RuntimeConfig& config, const platform::clock::Clock& clock) {
  return output_of<domain::SyncPull>(runtime::sync::narrowed_action(
                                         config, clock, "pull",
                                         "relay ingest is not wired into `fenwold sync pull` yet"));
}

DispatchResult push(const runtime::RuntimeConfig& config, const platform::clock::Clock& clock) {
  return output_of<domain::SyncPush>(runtime::sync::narrowed_action(
                                         config, clock, "push",
                                         "relay publish is not wired into `fenwold sync push` yet"));
}

DispatchResult watch(const runtime::RuntimeConfig& config, const platform::clock::Clock& clock,
                     const cli::SyncWatchArgs& args) {
  if (args.frames == 0) {
    return std::unexpected(
        domain::RuntimeError::message("`sync watch --frames` must be greater than 0"));
  }
  domain::SyncWatchView view{.interval_ms = args.interval_ms};
  for (std::size_t sequence = 1; sequence <= args.frames; ++sequence) {
    auto snapshot = runtime::sync::inspect_sync(config, clock);
    FENWOLD_TRY(snapshot);
    view.frames.push_back({sequence, platform::clock::unix_seconds(clock.now()), snapshot->state,
                           snapshot->relay_count, snapshot->freshness, snapshot->queue});
    view.state = snapshot->state;
    view.source = std::move(snapshot->source);
    view.reason = std::move(snapshot->reason);
    view.actions = std::move(snapshot->actions);
    if (sequence < args.frames) {
      std::this_thread::sleep_for(std::chrono::milliseconds(args.interval_ms));
    }
  }
  return output_of<domain::SyncWatch>(std::move(view));
}

DispatchResult dispatch_sync(const cli::SyncArgs& args, const runtime::RuntimeConfig& config,
                             const fenwold::runtime::Environment& environment) {
  struct Subcommand {
    const runtime::RuntimeConfig& config;
    const platform::clock::Clock& clock;
    DispatchResult operator()(const cli::SyncCommand::Status&) const {
      return status(config, clock);
    }
    DispatchResult operator()(const cli::SyncCommand::Pull&) const { return pull(config, clock); }
    DispatchResult operator()(const cli::SyncCommand::Push&) const { return push(config, clock); }
    DispatchResult operator()(const cli::SyncCommand::Watch& command) const {
      return watch(config, clock, command.args);
    }
  };
  return std::visit(Subcommand{config, environment.clock()}, args.command.value);
}

}  // namespace fenwold::commands::sync
