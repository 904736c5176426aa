#include "ulvo/features/trade_listing/subscriber.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <ranges>
#include <variant>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fenwold/platform/nostr/relay_reports.hpp>
#include <fenwold_events_codec/wire.hpp>
#include <fenwold_log/logging.hpp>
#include <fenwold_nostr/jobs.hpp>
#include <fenwold_nostr/tags.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "ulvo/features/trade_listing/handlers/dvm/dispatch.hpp"
#include "ulvo/features/trade_listing/state/persist_schedule.hpp"
#include "ulvo/features/trade_listing/subscriber/chain_order.hpp"
#include "ulvo/features/trade_listing/subscriber/chain_waits.hpp"
#include "ulvo/features/trade_listing/subscriber/stored_events.hpp"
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

// Whether the message a trade message follows is among the accepted
// messages of the order it names.
bool previous_handled(state::TradeListingRuntime& runtime, const nostr::Event& event,
                      const std::string& previous) {
  const auto* order = fenwold_events_codec::wire::first_tag_named(event.tags, "d");
  return order != nullptr && order->size() >= 2 &&
         runtime.state->lock()->is_event_seen((*order)[1], previous);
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
                                                const dvm::ExpectedOrderRequests& expected,
                                                const nostr::Event& event) {
  const std::uint32_t created_at = clamped_created_at(event.created_at);
  auto tags = fenwold_nostr::tags::fenwold_nostr_tags_resolve(event, client.keys());
  if (!tags) {
    log::warn(fmt::format("trade_listing: failed to resolve tags: {}", tags.error().message()));
    co_return;
  }
  auto handled = co_await dvm::handle_event(client, runtime, event, *tags, client.keys(), expected);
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

// The first of: a change of the stop signal, the next notification or
// `wake`. The three waits run as one group and every result is read: when
// the timer ends in the turn a notification arrives, the notification's
// wait may already have taken it from the stream, and it is handed on
// rather than dropped with the losing wait's result.
asio::awaitable<ListenOutcome> listen(watch::WatchReceiver& stop,
                                      nostr::NotificationReceiver& notifications,
                                      Clock::time_point wake) {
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

// One subscriber run: its subscriptions (a new one after each lag), the
// held stored events of each, the messages waiting for the message they
// follow and the schedule of state writes.
class SubscriberRun {
 public:
  SubscriberRun(FenwoldNostrClient& client, state::TradeListingRuntime& runtime,
                const fenwold::platform::clock::Clock& clock,
                const dvm::ExpectedOrderRequests& expected, watch::WatchReceiver& stop)
      : client_(client),
        runtime_(runtime),
        clock_(clock),
        expected_(expected),
        stop_(stop),
        writes_(runtime, live_write_interval),
        waits_(chain_wait_limit, chain_waiting_limit) {}

  // Follows subscriptions until a stop (success) or a failure; what was
  // recorded is in the file before it returns.
  asio::awaitable<std::expected<void, UlvoError>> run() {
    // The notifications a lag lost came after this point, so each new
    // subscription starts here again rather than from the cursor, which
    // newer events may already have moved past them.
    const nostr::Filter filter = subscription_filter(runtime_, clock_);
    for (;;) {
      auto followed = co_await follow_subscription(filter);
      if (!followed) {
        co_return std::unexpected(std::move(followed).error());
      }
      if (*followed == End::Stopped) {
        co_return std::expected<void, UlvoError>{};
      }
    }
  }

 private:
  enum class End { Stopped, Lagged };
  using Followed = std::expected<End, UlvoError>;

  // One subscription with `filter`, until a stop, a lag or a failure; it
  // is closed on every relay however it ends.
  asio::awaitable<Followed> follow_subscription(const nostr::Filter& filter) {
    auto subscribed = client_.subscribe(filter);
    if (!subscribed) {
      co_return std::unexpected(UlvoError(subscribed.error().message()));
    }
    const SubscriptionGuard subscription(client_, std::move(*subscribed));
    // Taken before the next wait, so no notification of it is missed.
    nostr::NotificationReceiver notifications = client_.pool().notifications_of(subscription.id());
    StoredEvents stored(client_.pool().relays(), Clock::now() + stored_events_hold_limit,
                        held_events_limit, held_bytes_limit);
    resubscriptions_.clear();  // this subscription went to every relay
    for (;;) {
      ListenOutcome next = co_await listen(stop_, notifications, wake_time(stored));
      if (next.kind == ListenOutcome::Kind::Stop) {
        co_return finish(End::Stopped);
      }
      if (next.kind == ListenOutcome::Kind::Timer) {
        if (stored.holding() && Clock::now() >= stored.deadline()) {
          log::warn(fmt::format(
              "trade_listing: no end of stored events from {} within {}s; handling the {} "
              "events held",
              fmt::join(stored.pending() | std::views::transform(&nostr::RelayUrl::text), ", "),
              stored_events_hold_limit.count(), stored.held()));
          stored.give_up_waiting();
        }
        for (nostr::Event& event : waits_.take_expired(Clock::now())) {
          co_await handle_with_followers(std::move(event));
        }
        resubscribe_due(subscription.id());
      } else if (!next.notification) {
        const nostr::NotificationReceiveError& error = next.notification.error();
        if (error.kind() == nostr::NotificationReceiveError::Kind::Lagged) {
          log::warn(fmt::format(
              "trade_listing: subscriber {}; subscribing again from the recovery point",
              error.message()));
          co_return End::Lagged;
        }
        co_return finish(std::unexpected(
            UlvoError("trade_listing subscriber notifications closed", error.message())));
      } else if (auto* event = std::get_if<nostr::EventNotification>(&*next.notification)) {
        if (stored.holding()) {
          stored.hold(std::move(event->event));
        } else {
          co_await handle_in_chain(std::move(event->event));
        }
      } else if (auto* message = std::get_if<nostr::MessageNotification>(&*next.notification)) {
        stored.relay_done(message->relay);  // its EOSE or CLOSED: nothing else reaches here
        if (const auto* closed = std::get_if<nostr::ClosedMessage>(&message->message)) {
          closed_by(message->relay, closed->message);
        } else {
          closing_backoff_.erase(message->relay.text());  // it took the subscription
        }
      }
      if (stored.ready()) {
        if (!co_await handle_released(stored)) {
          co_return finish(End::Stopped);
        }
        if (auto written = writes_.write_now(Clock::now()); !written) {
          co_return std::unexpected(run_error(written.error()));
        }
      }
      if (auto written = writes_.write_if_due(Clock::now()); !written) {
        co_return std::unexpected(run_error(written.error()));
      }
    }
  }

  // The earliest of the hold's end, the next end of a chain wait, the
  // next subscription to send again and the moment recorded events are due
  // to be written.
  Clock::time_point wake_time(const StoredEvents& stored) const {
    Clock::time_point wake = writes_.due().value_or(Clock::time_point::max());
    if (stored.holding()) {
      wake = std::min(wake, stored.deadline());
    }
    for (const auto& [relay, resubscription] : resubscriptions_) {
      wake = std::min(wake, resubscription.at);
    }
    return std::min(wake, waits_.next_expiry().value_or(Clock::time_point::max()));
  }

  // A relay closed the subscription: it is sent to that relay again after
  // the relay's next back-off delay.
  void closed_by(const nostr::RelayUrl& relay, const std::string& reason) {
    auto& backoff =
        closing_backoff_.try_emplace(relay.text(), fenwold_runtime::backoff::Backoff{
                                                       resubscribe_backoff, 0})
            .first->second;
    const std::chrono::milliseconds delay = backoff.next_delay(clock_.now());
    resubscriptions_.insert_or_assign(relay.text(), Resubscription{relay, Clock::now() + delay});
    if (auto line = closing_reports_.admit(
            relay.text(), reason,
            fmt::format("trade_listing: relay {} closed the subscription: {}; subscribing again "
                        "from the recovery point in {}",
                        relay.text(), reason, nostr::delay_text(delay)),
            Clock::now())) {
      log::warn(*line);
    }
  }

  // Sends the subscription again to every relay whose back-off is over,
  // from the recovery point of the state as it is now.
  void resubscribe_due(const nostr::SubscriptionId& id) {
    const Clock::time_point now = Clock::now();
    for (auto due = resubscriptions_.begin(); due != resubscriptions_.end();) {
      if (due->second.at > now) {
        ++due;
        continue;
      }
      client_.pool().resubscribe(due->second.relay, id, subscription_filter(runtime_, clock_));
      due = resubscriptions_.erase(due);
    }
  }

  // However a subscription ends but by a failed write, what the run
  // recorded is in the file first, and what it set aside is logged.
  Followed finish(Followed outcome) {
    for (const ChainWaits::Waiting& waiting : waits_.take_all()) {
      log::warn(fmt::format(
          "trade_listing: set aside public trade event {}: the message it follows, {}, did not "
          "come before the subscriber stopped",
          waiting.event.id.to_hex(), waiting.previous));
    }
    if (auto written = writes_.write_now(Clock::now()); !written) {
      return std::unexpected(run_error(written.error()));
    }
    return outcome;
  }

  // The held events in chain order; false when a stop came before the
  // last.
  asio::awaitable<bool> handle_released(StoredEvents& stored) {
    std::vector<nostr::Event> released = stored.release();
    for (std::size_t next = 0; next < released.size(); ++next) {
      if (stop_.value()) {
        log::warn(fmt::format(
            "trade_listing: set aside {} stored events: the subscriber stopped before them",
            released.size() - next));
        co_return false;
      }
      co_await handle_in_chain(std::move(released[next]));
    }
    co_return true;
  }

  // A trade message whose chain names a message not handled yet waits for
  // it; anything else is handled now.
  asio::awaitable<void> handle_in_chain(nostr::Event event) {
    const auto previous = previous_in_chain(event);
    if (previous && !previous_handled(runtime_, event, *previous)) {
      if (auto pushed_out = waits_.wait(std::move(event), *previous, Clock::now())) {
        co_await handle_with_followers(std::move(*pushed_out));
      }
      co_return;
    }
    co_await handle_with_followers(std::move(event));
  }

  // The event, then every message that waited for it, and theirs in turn.
  asio::awaitable<void> handle_with_followers(nostr::Event first) {
    std::deque<nostr::Event> due;
    due.push_back(std::move(first));
    while (!due.empty()) {
      const nostr::Event event = std::move(due.front());
      due.pop_front();
      co_await dispatch_event_processing(client_, runtime_, writes_, clock_, expected_, event);
      for (nostr::Event& follower : waits_.take_followers(event.id.to_hex())) {
        due.push_back(std::move(follower));
      }
    }
  }

  struct Resubscription {
    nostr::RelayUrl relay;
    Clock::time_point at;
  };

  FenwoldNostrClient& client_;
  state::TradeListingRuntime& runtime_;
  const fenwold::platform::clock::Clock& clock_;
  const dvm::ExpectedOrderRequests& expected_;
  watch::WatchReceiver& stop_;
  state::PersistSchedule writes_;
  ChainWaits waits_;
  // By relay text: the back-off of each relay that closed the
  // subscription since it last took one, and the relays waiting to be
  // sent it again.
  std::map<std::string, fenwold_runtime::backoff::Backoff> closing_backoff_;
  std::map<std::string, Resubscription> resubscriptions_;
  nostr::ReportLimiter closing_reports_;
};

}  // namespace

std::uint32_t clamped_created_at(nostr::Timestamp created_at) {
  return static_cast<std::uint32_t>(std::min<nostr::Timestamp>(created_at, UINT32_MAX));
}

asio::awaitable<std::expected<void, UlvoError>> subscriber(
    FenwoldNostrClient client, state::TradeListingRuntime runtime,
    const fenwold::platform::clock::Clock& clock, const dvm::ExpectedOrderRequests& expected,
    watch::WatchReceiver stop) {
  log::info(fmt::format("Starting subscriber for trade listing and public trade kinds: {}",
                        kind_list()));
  if (stop.value()) {
    co_return std::expected<void, UlvoError>{};
  }
  co_return co_await SubscriberRun(client, runtime, clock, expected, stop).run();
}

}  // namespace ulvo::features::trade_listing::subscriber
