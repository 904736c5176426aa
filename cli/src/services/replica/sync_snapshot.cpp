/*
 * Works out whether the replica can be synced and which commands to suggest next. Inspection
 * starts from a "not initialized" snapshot and improves it in two steps, first for a readable
 * replica and then for configured relays. The action view builds on that snapshot and reports a
 * sync direction as unavailable even when everything is ready.
 */
#include "services/replica/sync_snapshot.hpp"

#include "fenwold/platform/result/try.hpp"
#include "services/relay/network_actions.hpp"
#include "services/replica/freshness.hpp"
#include "services/replica/replica_db.hpp"
#include "services/replica/replica_presence.hpp"

namespace fenwold::services::replica {
using error::RuntimeError;

std::expected<SyncSnapshot, error::RuntimeError> inspect_sync(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock) {
  // The relay count is filled in here, so it is correct even when the replica is missing.
  SyncSnapshot snapshot{.state = SyncState::unconfigured,
                        .source = std::string(source_label),
                        .local_root = config.local.root.string(),
                        .replica_db = "missing",
                        .relay_count = config.relay.urls.size(),
                        .publish_policy = "any",
                        .freshness = never_synced(),
                        .queue = {},
                        .reason = std::string(not_initialized_reason),
                        .actions = {std::string(init_action)}};
  if (!replica_present(config.local)) {
    return snapshot;
  }
  auto executor = open_replica(config.local.replica_db_path);
  FENWOLD_TRY(executor);
  auto queue = sync_status_of(*executor);
  FENWOLD_TRY(queue);
  auto freshness = freshness_from_executor(*executor, clock);
  FENWOLD_TRY(freshness);
  // From here the database is "ready" while the state is still unconfigured; without relays the
  // snapshot is returned in that mix, with real queue counts and freshness.
  snapshot.replica_db = "ready";
  snapshot.freshness = std::move(*freshness);
  snapshot.queue = {queue->expected_count, queue->pending_count};
  if (config.relay.urls.empty()) {
    snapshot.reason = "no relays are configured for this operator session";
    snapshot.actions = services::relay::relay_actions(0);
    return snapshot;
  }
  snapshot.state = SyncState::ready;
  snapshot.reason.reset();
  snapshot.actions = {"fenwold sync pull"};
  // Pull is suggested whenever the state is ready, push only while events wait: 3 pending gives
  // both, 0 gives pull alone.
  if (snapshot.queue.pending_count > 0) {
    snapshot.actions.push_back("fenwold sync push");
  }
  return snapshot;
}

std::expected<SyncActionView, error::RuntimeError> narrowed_action(
    const fenwold::config::RuntimeConfig& config, const platform::clock::Clock& clock,
    std::string_view direction, std::string_view reason) {
  auto snapshot = inspect_sync(config, clock);
  FENWOLD_TRY(snapshot);
  SyncActionView view{std::string(direction),   SyncActionState::unconfigured,
                      snapshot->source,         snapshot->local_root,
                      snapshot->replica_db,     snapshot->relay_count,
                      snapshot->publish_policy, snapshot->freshness,
                      snapshot->queue,          snapshot->reason,
                      snapshot->actions};
  // An unconfigured snapshot keeps its own reason and actions, since a missing replica or relay
  // has to be dealt with first; the caller's reason is used only when nothing is missing.
  if (snapshot->state == SyncState::ready) {
    view.state = SyncActionState::unavailable;
    view.reason = std::string(reason);
    // Goes in front of the snapshot's actions, so with events pending the order is status, pull,
    // push.
    view.actions.insert(view.actions.begin(), "fenwold sync status");
  }
  return view;
}

}  // namespace fenwold::services::replica
