/*
 * Spreads subscriptions, fetches and sends over a set of relay connections and gathers what comes
 * back. A one-shot call gives each chosen relay a slot in a shared sink, starts the request on all
 * of them, waits until the sink is complete or the deadline passes, and then judges each slot.
 * Long-lived subscriptions deliver through the hub to notification receivers instead. Relays open
 * no connection until connect(), and after shutdown new requests are refused.
 */
#include "fenwold/platform/nostr/relay_pool.hpp"

#include <algorithm>

#include <boost/asio/this_coro.hpp>
#include <fmt/format.h>

#include "fenwold/platform/http/display_url.hpp"
#include "fenwold/platform/result/try.hpp"
#include "pool_shared.hpp"
#include "relay_connection.hpp"

namespace fenwold::platform::nostr {
namespace {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;
using Relays = std::vector<std::shared_ptr<RelayConnection>>;

// Ends a one-shot request on every relay however the waiting coroutine
// leaves, cancellation included.
template <class End>
class RequestGuard {
 public:
  explicit RequestGuard(End end) : end_(std::move(end)) {}
  ~RequestGuard() { end_(); }
  // A copy would run end_ a second time.
  RequestGuard(const RequestGuard&) = delete;
  RequestGuard& operator=(const RequestGuard&) = delete;

 private:
  End end_;
};

// Newest first; equal times by ascending id bytes.
bool fetch_order(const Event& a, const Event& b) {
  if (a.created_at != b.created_at) {
    return a.created_at > b.created_at;
  }
  return a.id < b.id;
}

// Failures "a: x" and "b: y" become "a: x; b: y"; an empty list gives an empty text.
std::string join_failures(const std::vector<std::string>& failures) {
  std::string joined;
  for (const std::string& failure : failures) {
    joined += joined.empty() ? failure : "; " + failure;
  }
  return joined;
}

}  // namespace

// Held by shared_ptr because the waiting coroutines keep their own copy: the relays and the hub
// outlive the pool object until the last of them is done, and only then does the destructor close
// them.
struct RelayPool::State {
  explicit State(asio::any_io_executor executor)
      : shared(std::make_shared<PoolShared>(executor)) {}
  ~State() { close(); }

  void close() {
    if (shut_down) {
      return;
    }
    // Set before the relays are stopped, since stop() wakes the waiters and wait_for_connection()
    // must then find the flag true.
    shut_down = true;
    for (const auto& relay : relays) {
      relay->stop();
    }
    // Published before the hub closes, so that receivers find the shutdown notice among what they
    // still drain.
    shared->hub.publish(ShutdownNotification{});
    shared->hub.close();
  }

  // Returns a copy of the list, so a relay added while a coroutine waits cannot shift the slots,
  // which are indexes into it.
  Relays with(bool RelayOptions::*flag) const {
    Relays chosen;
    std::copy_if(relays.begin(), relays.end(), std::back_inserter(chosen),
                 [&](const auto& relay) { return relay->options().*flag; });
    return chosen;
  }

  std::shared_ptr<PoolShared> shared;
  Relays relays;
  bool shut_down = false;
};

RelayPool::RelayPool(asio::any_io_executor executor)
    : state_(std::make_shared<State>(executor)) {}

std::expected<void, ClientError> RelayPool::add_relay(std::string_view url,
                                                      RelayOptions options) {
  if (state_->shut_down) {
    return std::unexpected(ClientError::shutdown());
  }
  auto relay_url = RelayUrl::parse(url);
  if (!relay_url) {
    return std::unexpected(ClientError::invalid_relay_url(relay_url.error().message()));
  }
  const bool known = std::any_of(
      state_->relays.begin(), state_->relays.end(),
      [&](const auto& relay) { return relay->url() == *relay_url; });
  if (!known) {
    // A URL already in the pool keeps its connection and options, and the call still succeeds. A
    // new relay is not started here and knows nothing of earlier subscriptions.
    state_->relays.push_back(std::make_shared<RelayConnection>(
        std::move(*relay_url), options, state_->shared));
  }
  return {};
}

std::vector<RelayUrl> RelayPool::relays() const {
  std::vector<RelayUrl> urls;
  for (const auto& relay : state_->relays) {
    urls.push_back(relay->url());
  }
  return urls;
}

void RelayPool::connect() {
  for (const auto& relay : state_->relays) {
    // Relays that already run ignore this, so connect() can be called again after adding more.
    relay->start();
  }
}

asio::awaitable<void> RelayPool::wait_for_connection(Clock::duration timeout) {
  const auto state = state_;
  const Clock::time_point deadline = Clock::now() + timeout;
  WakeSignal signal(state->shared->executor);
  // Registered before the first check, so no status change goes unheard. Declared after signal, so
  // it is unregistered before signal is destroyed.
  const StatusWaiter waiter(*state->shared, signal);
  const auto all_connected = [&] {
    return std::all_of(state->relays.begin(), state->relays.end(),
                       [](const auto& relay) { return relay->connected(); });
  };
  // Running out of time is not reported; the caller has to ask is_connected(). With no relays the
  // condition holds at once.
  while (!state->shut_down && !all_connected() && Clock::now() < deadline) {
    co_await signal.wait_until(deadline);
  }
}

bool RelayPool::is_connected(const RelayUrl& relay_url) const {
  return std::any_of(state_->relays.begin(), state_->relays.end(),
                     [&](const auto& relay) {
                       return relay->url() == relay_url && relay->connected();
                     });
}

NotificationReceiver RelayPool::notifications() {
  return state_->shared->hub.subscribe();
}

NotificationReceiver RelayPool::notifications_of(const SubscriptionId& id) {
  return state_->shared->hub.subscribe(id.text());
}

void RelayPool::report_drops_to(std::function<void(const std::string&)> report) {
  // Replaces the earlier reporter; an empty function turns these reports off.
  state_->shared->report_drop = std::move(report);
}

void RelayPool::report_connection_failures_to(
    std::function<void(const std::string&)> report) {
  state_->shared->report_connection_failure = std::move(report);
}

std::expected<SubscriptionId, ClientError> RelayPool::subscribe(Filter filter) {
  auto id = SubscriptionId::generate();
  if (!id) {
    return std::unexpected(ClientError::random_unavailable());
  }
  FENWOLD_TRY(subscribe_with_id(*id, std::move(filter)));
  return *id;
}

std::expected<void, ClientError> RelayPool::subscribe_with_id(SubscriptionId id,
                                                              Filter filter) {
  if (state_->shut_down) {
    return std::unexpected(ClientError::shutdown());
  }
  const Relays readers = state_->with(&RelayOptions::read);
  if (readers.empty()) {
    return std::unexpected(ClientError::no_read_relay());
  }
  for (const auto& relay : readers) {
    // A relay that is not connected records the subscription and sends it when it connects, so
    // success here does not mean that any relay has received it.
    relay->subscribe(id, filter);
  }
  return {};
}

void RelayPool::resubscribe(const RelayUrl& relay_url, const SubscriptionId& id,
                            Filter filter) {
  for (const auto& relay : state_->with(&RelayOptions::read)) {
    // Does nothing when the URL is not in the pool or its relay is not used for reading.
    if (relay->url() == relay_url) {
      relay->subscribe(id, filter);
    }
  }
}

void RelayPool::unsubscribe(const SubscriptionId& id) {
  // Goes to all relays, not just the readers; one that does not hold the id ignores it.
  for (const auto& relay : state_->relays) {
    relay->unsubscribe(id);
  }
}

asio::awaitable<std::expected<std::vector<Event>, ClientError>>
RelayPool::fetch_events(Filter filter, Clock::duration timeout) {
  const auto state = state_;
  if (state->shut_down) {
    co_return std::unexpected(ClientError::shutdown());
  }
  const Relays readers = state->with(&RelayOptions::read);
  if (readers.empty()) {
    co_return std::unexpected(ClientError::no_read_relay());
  }
  const auto id = SubscriptionId::generate();
  if (!id) {
    co_return std::unexpected(ClientError::random_unavailable());
  }
  // One fixed deadline for the whole call: waking for one relay's answer does not start the
  // timeout anew.
  const Clock::time_point deadline = Clock::now() + timeout;
  const auto sink = std::make_shared<FetchSink>(state->shared->executor, readers.size());
  // Captures id and readers by reference, so it must stay declared after them to run before they
  // are destroyed. It is in place before the first request, so an early exit leaves none open.
  const RequestGuard guard([&] {
    for (const auto& relay : readers) {
      relay->end_fetch(*id);
    }
  });
  for (std::size_t slot = 0; slot < readers.size(); ++slot) {
    readers[slot]->begin_fetch(*id, filter, sink, slot);
  }
  while (!sink->all_finished() && Clock::now() < deadline) {
    co_await sink->wake.wait_until(deadline);
  }

  // A relay still answering at the deadline is no failure; one that never
  // connected is.
  std::vector<std::string> failures;
  for (std::size_t slot = 0; slot < readers.size(); ++slot) {
    const std::string shown = http::display_url(readers[slot]->url().text());
    if (const auto& failure = sink->failure(slot)) {
      failures.push_back(fmt::format("{}: {}", shown, *failure));
    } else if (!sink->finished(slot) && !readers[slot]->connected()) {
      // A request begun during a retry pause may get no failure from its connection: with 60
      // seconds to the next attempt and a timeout of 5, the slot is still open at the deadline.
      failures.push_back(fmt::format("{}: not connected", shown));
    }
  }
  // Fails only when no reader is left without a failure. With three readers and two failures the
  // call succeeds with the events gathered, and the two failures are not passed on.
  if (failures.size() == readers.size()) {
    co_return std::unexpected(ClientError::all_relays_failed(join_failures(failures)));
  }
  std::vector<Event> events = std::move(sink->events());
  std::sort(events.begin(), events.end(), fetch_order);
  co_return events;
}

asio::awaitable<std::expected<SendOutput, ClientError>> RelayPool::send_event(
    Event event, Clock::duration timeout) {
  const auto state = state_;
  if (state->shut_down) {
    co_return std::unexpected(ClientError::shutdown());
  }
  const Relays writers = state->with(&RelayOptions::write);
  if (writers.empty()) {
    co_return std::unexpected(ClientError::no_write_relay());
  }
  const Clock::time_point deadline = Clock::now() + timeout;
  const auto sink = std::make_shared<SendSink>(state->shared->executor, writers.size());
  const RequestGuard guard([&] {
    for (const auto& relay : writers) {
      // The sink's address tells this send from another one of the same event running at the same
      // time.
      relay->end_send(event.id, sink.get());
    }
  });
  for (std::size_t slot = 0; slot < writers.size(); ++slot) {
    writers[slot]->begin_send(event, sink, slot);
  }
  while (!sink->all_answered() && Clock::now() < deadline) {
    co_await sink->wake.wait_until(deadline);
  }

  // Unlike a fetch, a send refused by every relay is no error: the caller must look at accepted
  // and failed. Each writer ends up in exactly one of them.
  SendOutput output{.id = event.id, .accepted = {}, .failed = {}};
  for (std::size_t slot = 0; slot < writers.size(); ++slot) {
    const auto& answer = sink->answer(slot);
    if (answer && answer->accepted) {
      output.accepted.push_back(writers[slot]->url());
    } else {
      output.failed.push_back(
          {writers[slot]->url(),
           answer ? answer->message
                  : (writers[slot]->connected() ? "no answer in time" : "not connected")});
    }
  }
  co_return output;
}

// Can be called repeatedly, as close() acts once. It is final: shut_down is never cleared.
void RelayPool::shutdown() { state_->close(); }

}  // namespace fenwold::platform::nostr
