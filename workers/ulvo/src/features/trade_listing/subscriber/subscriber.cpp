#include "ulvo/features/trade_listing/subscriber.hpp"

#include <algorithm>
#include <set>
#include <unordered_set>
#include <variant>
#include <vector>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fenwold_log/logging.hpp>
#include <fenwold_nostr/jobs.hpp>
#include <fenwold_nostr/tags.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "ulvo/features/trade_listing/handlers/dvm/dispatch.hpp"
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

// One event, handled and recorded; only a failure to record ends the run.
asio::awaitable<std::expected<void, UlvoError>> dispatch_event_processing(
    FenwoldNostrClient& client, state::TradeListingRuntime& runtime,
    const fenwold::platform::clock::Clock& clock, const nostr::Event& event) {
  const std::uint32_t created_at = clamped_created_at(event.created_at);
  auto tags = fenwold_nostr::tags::fenwold_nostr_tags_resolve(event, client.keys());
  if (!tags) {
    log::warn(fmt::format("trade_listing: failed to resolve tags: {}", tags.error().message()));
    co_return std::expected<void, UlvoError>{};
  }
  auto handled = co_await dvm::handle_event(client, runtime, event, *tags, client.keys());
  if (!handled) {
    const dvm::TradeListingDvmError& error = handled.error();
    if (error.is<dvm::TradeListingDvmError::EventKindNotSupported>() ||
        error.is<dvm::TradeListingDvmError::MissingRecipientTag>()) {
      co_return std::expected<void, UlvoError>{};
    }
    co_await handle_error_io(client, event, error);
  }
  const nostr::Timestamp now = fenwold::platform::clock::unix_seconds(clock.now());
  if (auto recorded = runtime.mark_processed_event_at(created_at, now); !recorded) {
    co_return std::unexpected(UlvoError(recorded.error().message(), recorded.error().cause()));
  }
  co_return std::expected<void, UlvoError>{};
}

struct ListenOutcome {
  enum class Kind { Stop, Notification, HoldExpired } kind;
  std::expected<nostr::Notification, nostr::NotificationReceiveError> notification =
      std::unexpected(nostr::NotificationReceiveError::closed());
};

// The first of: a change of the stop signal, the next notification, the
// end of the hold on stored events.
asio::awaitable<ListenOutcome> listen(watch::WatchReceiver& stop,
                                      nostr::NotificationReceiver& notifications,
                                      const StoredEvents& stored) {
  using namespace asio::experimental::awaitable_operators;
  asio::steady_timer hold(co_await asio::this_coro::executor,
                          stored.holding() ? stored.deadline() : Clock::time_point::max());
  auto first = co_await (stop.changed() || notifications.receive() ||
                         hold.async_wait(asio::as_tuple(asio::use_awaitable)));
  switch (first.index()) {
    case 0:
      co_return ListenOutcome{ListenOutcome::Kind::Stop};
    case 1:
      co_return ListenOutcome{ListenOutcome::Kind::Notification, std::move(std::get<1>(first))};
    default:
      co_return ListenOutcome{ListenOutcome::Kind::HoldExpired};
  }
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

  const auto handle_released = [&]() -> asio::awaitable<std::expected<bool, UlvoError>> {
    for (const nostr::Event& event : stored.release()) {
      if (stop.value()) {
        co_return false;
      }
      if (auto done = co_await dispatch_event_processing(client, runtime, clock, event); !done) {
        co_return std::unexpected(std::move(done).error());
      }
    }
    co_return true;
  };

  for (;;) {
    ListenOutcome next = co_await listen(stop, notifications, stored);
    if (next.kind == ListenOutcome::Kind::Stop) {
      co_return std::expected<void, UlvoError>{};
    }
    if (next.kind == ListenOutcome::Kind::HoldExpired) {
      stored.give_up_waiting();
    } else if (!next.notification) {
      co_return std::unexpected(UlvoError("trade_listing subscriber notifications closed",
                                          next.notification.error().message()));
    } else if (auto* event = std::get_if<nostr::EventNotification>(&*next.notification)) {
      if (stored.holding()) {
        stored.hold(std::move(event->event));
        continue;
      }
      if (auto done = co_await dispatch_event_processing(client, runtime, clock, event->event);
          !done) {
        co_return std::unexpected(std::move(done).error());
      }
      continue;
    } else if (auto* message = std::get_if<nostr::MessageNotification>(&*next.notification)) {
      const std::string* id = subscription_of(message->message);
      if (id != nullptr && *id == subscription.id().text()) {
        stored.relay_done(message->relay);
      }
    }
    if (!stored.holding()) {
      auto released = co_await handle_released();
      if (!released) {
        co_return std::unexpected(std::move(released).error());
      }
      if (!*released) {
        co_return std::expected<void, UlvoError>{};
      }
    }
  }
}

}  // namespace ulvo::features::trade_listing::subscriber
