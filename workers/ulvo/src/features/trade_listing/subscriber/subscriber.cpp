#include "ulvo/features/trade_listing/subscriber.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_set>
#include <variant>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fenwold_log/logging.hpp>
#include <fenwold_nostr/jobs.hpp>
#include <fenwold_nostr/tags.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "ulvo/features/trade_listing/handlers/dvm/dispatch.hpp"
#include "ulvo/features/trade_listing/state/persist_schedule.hpp"
#include "ulvo/log_target.hpp"

namespace ulvo::features::trade_listing::subscriber {

namespace asio = boost::asio;
namespace nostr = fenwold::platform::nostr;
namespace dvm = handlers::dvm;
using fenwold_nostr::client::FenwoldNostrClient;
using Clock = std::chrono::steady_clock;

namespace {

// Closes the run's subscription however the run ends.
class SubscriptionGuard {
 public:
  SubscriptionGuard(FenwoldNostrClient& client, nostr::SubscriptionId id)
      : client_(client), id_(std::move(id)) {}
  ~SubscriptionGuard() { client_.pool().unsubscribe(id_); }
  SubscriptionGuard(const SubscriptionGuard&) = delete;
  SubscriptionGuard& operator=(const SubscriptionGuard&) = delete;

  const nostr::SubscriptionId& id() const { return id_; }

 private:
  FenwoldNostrClient& client_;
  nostr::SubscriptionId id_;
};

// The stored events of the run, until every relay has said it sent them.
class StoredEvents {
 public:
  StoredEvents(std::vector<nostr::RelayUrl> relays, Clock::time_point deadline)
      : pending_(std::move(relays)), deadline_(deadline) {}

  bool holding() const { return holding_; }
  // The hold is over and the held events were not handed out yet.
  bool ready() const { return !holding_ && !released_; }
  Clock::time_point deadline() const { return deadline_; }

  void hold(nostr::Event event) {
    if (held_ids_.insert(event.id.to_hex()).second) {
      held_.push_back(std::move(event));
    }
  }

  // A relay's end of stored events (or its closing of the subscription).
  void relay_done(const nostr::RelayUrl& relay) {
    std::erase(pending_, relay);
    holding_ = holding_ && !pending_.empty();
  }
  void give_up_waiting() { holding_ = false; }

  // The held events, oldest first; equal times by id.
  std::vector<nostr::Event> release() {
    holding_ = false;
    released_ = true;
    std::sort(held_.begin(), held_.end(), [](const nostr::Event& a, const nostr::Event& b) {
      return a.created_at != b.created_at ? a.created_at < b.created_at : a.id < b.id;
    });
    held_ids_.clear();
    return std::exchange(held_, {});
  }

 private:
  std::vector<nostr::RelayUrl> pending_;
  Clock::time_point deadline_;
  bool holding_ = true;
  bool released_ = false;
  std::vector<nostr::Event> held_;
  std::unordered_set<std::string> held_ids_;
};

const std::string* subscription_of(const nostr::RelayMessage& message) {
  if (const auto* eose = std::get_if<nostr::EoseMessage>(&message)) {
    return &eose->subscription_id;
  }
  if (const auto* closed = std::get_if<nostr::ClosedMessage>(&message)) {
    return &closed->subscription_id;
  }
  return nullptr;
}

bool is_validation_kind(nostr::Kind kind) { return kind == 5321 || kind == 6321; }

// Failed listing validation events are told why; other failures are logged.
asio::awaitable<void> handle_error_io(FenwoldNostrClient& client, const nostr::Event& event,
                                      const dvm::TradeListingDvmError& error) {
  if (!is_validation_kind(event.kind)) {
    log::warn(fmt::format("trade_listing: rejected public trade event: {}", error.message()));
    co_return;
  }
  auto sent = co_await dvm::send_event_io(
      client, fenwold_nostr::events::jobs::fenwold_nostr_build_event_job_feedback(
                  event, "error", error.message(), std::nullopt));
  if (!sent) {
    log::warn(
        fmt::format("trade_listing: failed to send error feedback: {}", sent.error().message()));
  }
}

UlvoError run_error(const state::TradeListingRuntimeError& error) {
  return UlvoError(error.message(), error.cause());
}

// One event, handled and recorded in the state; the file is written by the
// caller's schedule.
asio::awaitable<void> dispatch_event_processing(FenwoldNostrClient& client,
                                                state::TradeListingRuntime& runtime,
                                                state::PersistSchedule& writes,
                                                const fenwold::platform::clock::Clock& clock,
                                                const nostr::Event& event) {
  const std::uint32_t created_at = clamped_created_at(event.created_at);
  auto tags = fenwold_nostr::tags::fenwold_nostr_tags_resolve(event, client.keys());
  if (!tags) {
    log::warn(fmt::format("trade_listing: failed to resolve tags: {}", tags.error().message()));
    co_return;
  }
  auto handled = co_await dvm::handle_event(client, runtime, event, *tags, client.keys());
  if (!handled) {
    const dvm::TradeListingDvmError& error = handled.error();
    if (error.is<dvm::TradeListingDvmError::EventKindNotSupported>() ||
        error.is<dvm::TradeListingDvmError::MissingRecipientTag>()) {
      co_return;
    }
    co_await handle_error_io(client, event, error);
  }
  writes.record(created_at, fenwold::platform::clock::unix_seconds(clock.now()));
}

using Received = std::expected<nostr::Notification, nostr::NotificationReceiveError>;

struct ListenOutcome {
  enum class Kind { Stop, Notification, Timer } kind;
  Received notification = std::unexpected(nostr::NotificationReceiveError::closed());
};

// The next notification; none when the wait was given up.
asio::awaitable<std::optional<Received>> next_notification(
    nostr::NotificationReceiver& notifications) {
  co_return co_await notifications.receive();
}

// The first of: a change of the stop signal, the next notification, the
// end of the hold on stored events or the moment recorded events are due
// to be written. The three waits run as one group and every result is
// read: when the timer ends in the turn a notification arrives, the
// notification's wait may already have taken it from the stream, and it is
// handed on rather than dropped with the losing wait's result.
asio::awaitable<ListenOutcome> listen(watch::WatchReceiver& stop,
                                      nostr::NotificationReceiver& notifications,
                                      const StoredEvents& stored,
                                      const state::PersistSchedule& writes) {
  Clock::time_point wake = writes.due().value_or(Clock::time_point::max());
  if (stored.holding()) {
    wake = std::min(wake, stored.deadline());
  }
  const auto executor = co_await asio::this_coro::executor;
  asio::steady_timer timer(executor, wake);
  auto [order, stop_thrown, receive_thrown, received, timer_ended] =
      co_await asio::experimental::make_parallel_group(
          asio::co_spawn(executor, stop.changed(), asio::deferred),
          asio::co_spawn(executor, next_notification(notifications), asio::deferred),
          timer.async_wait(asio::deferred))
          .async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
  if (order[0] == 0) {
    co_return ListenOutcome{ListenOutcome::Kind::Stop};
  }
  if (received) {
    co_return ListenOutcome{ListenOutcome::Kind::Notification, std::move(*received)};
  }
  co_return ListenOutcome{ListenOutcome::Kind::Timer};
}

std::string kind_list() { return fmt::format("[{}]", fmt::join(subscribed_kinds, ", ")); }

nostr::Filter subscription_filter(const state::TradeListingRuntime& runtime,
                                  const fenwold::platform::clock::Clock& clock) {
  std::vector<nostr::Kind> kinds;
  for (const std::uint32_t kind : subscribed_kinds) {
    kinds.push_back(static_cast<nostr::Kind>(kind));  // every one fits in 16 bits
  }
  return runtime.recovery_filter_at(kinds, fenwold::platform::clock::unix_seconds(clock.now()));
}

}  // namespace

std::uint32_t clamped_created_at(nostr::Timestamp created_at) {
  return static_cast<std::uint32_t>(std::min<nostr::Timestamp>(created_at, UINT32_MAX));
}

asio::awaitable<std::expected<void, UlvoError>> subscriber(
    FenwoldNostrClient client, state::TradeListingRuntime runtime,
    const fenwold::platform::clock::Clock& clock, watch::WatchReceiver stop) {
  log::info(fmt::format("Starting subscriber for trade listing and public trade kinds: {}",
                        kind_list()));
  nostr::Filter filter = subscription_filter(runtime, clock);
  if (stop.value()) {
    co_return std::expected<void, UlvoError>{};
  }
  // Taken before subscribing, so no event of the subscription is missed.
  nostr::NotificationReceiver notifications = client.pool().notifications();
  auto subscribed = client.subscribe(std::move(filter));
  if (!subscribed) {
    co_return std::unexpected(UlvoError(subscribed.error().message()));
  }
  const SubscriptionGuard subscription(client, std::move(*subscribed));
  StoredEvents stored(client.pool().relays(), Clock::now() + stored_events_hold_limit);
  state::PersistSchedule writes(runtime, live_write_interval);

  // However the run ends, what it recorded is in the file first.
  const auto end = [&](std::expected<void, UlvoError> outcome) -> std::expected<void, UlvoError> {
    if (auto written = writes.write_now(Clock::now()); !written) {
      return std::unexpected(run_error(written.error()));
    }
    return outcome;
  };
  // The held events oldest first; false when a stop came before the last.
  const auto handle_released = [&]() -> asio::awaitable<bool> {
    for (const nostr::Event& event : stored.release()) {
      if (stop.value()) {
        co_return false;
      }
      co_await dispatch_event_processing(client, runtime, writes, clock, event);
    }
    co_return true;
  };

  for (;;) {
    ListenOutcome next = co_await listen(stop, notifications, stored, writes);
    if (next.kind == ListenOutcome::Kind::Stop) {
      co_return end({});
    }
    if (next.kind == ListenOutcome::Kind::Timer) {
      if (stored.holding() && Clock::now() >= stored.deadline()) {
        stored.give_up_waiting();
      }
    } else if (!next.notification) {
      co_return end(std::unexpected(UlvoError("trade_listing subscriber notifications closed",
                                              next.notification.error().message())));
    } else if (auto* event = std::get_if<nostr::EventNotification>(&*next.notification)) {
      if (stored.holding()) {
        stored.hold(std::move(event->event));
      } else {
        co_await dispatch_event_processing(client, runtime, writes, clock, event->event);
      }
    } else if (auto* message = std::get_if<nostr::MessageNotification>(&*next.notification)) {
      const std::string* id = subscription_of(message->message);
      if (id != nullptr && *id == subscription.id().text()) {
        stored.relay_done(message->relay);
      }
    }
    if (stored.ready()) {
      if (!co_await handle_released()) {
        co_return end({});
      }
      if (auto written = writes.write_now(Clock::now()); !written) {
        co_return std::unexpected(run_error(written.error()));
      }
    }
    if (auto written = writes.write_if_due(Clock::now()); !written) {
      co_return std::unexpected(run_error(written.error()));
    }
  }
}

}  // namespace ulvo::features::trade_listing::subscriber
