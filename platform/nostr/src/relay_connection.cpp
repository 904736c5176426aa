/*
 * Keeps one relay connected and carries its requests and answers. run() opens the connection, lets
 * a reader and a writer work side by side until one of them ends, reports the loss and tries again
 * after a pause. Requests are recorded in requests_ or sends_ before they are queued, so
 * on_connected() can send them from there once a connection is up. Answers come back through
 * handle() and go to the sink of a one-shot request or to the hub. Nothing here takes a lock, so
 * callers must not run concurrently with the loop.
 */
#include "relay_connection.hpp"

#include <algorithm>
#include <variant>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <fmt/format.h>

#include "fenwold/platform/nostr/client_message.hpp"
#include "fenwold/platform/nostr/event_verification.hpp"

namespace fenwold::platform::nostr {
namespace {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

// Joins one lambda per message type into a single visitor for handle(); a RelayMessage alternative
// without a lambda does not compile.
template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
// Spelled out for compilers without class template argument deduction for
// aggregates.
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

// The signals read the executor through the member shared_, as the parameter is moved from by
// then; shared_ must stay declared ahead of them.
RelayConnection::RelayConnection(RelayUrl url, RelayOptions options,
                                 std::shared_ptr<PoolShared> shared)
    : url_(std::move(url)),
      options_(options),
      shared_(std::move(shared)),
      outbox_signal_(shared_->executor),
      retry_signal_(shared_->executor) {}

// The object must be owned by a shared_ptr, or shared_from_this() throws. Neither flag is ever
// reset, so a stopped connection cannot be started again.
void RelayConnection::start() {
  if (started_ || stopped_) {
    return;
  }
  started_ = true;
  asio::co_spawn(shared_->executor, run(shared_from_this()), asio::detached);
}

void RelayConnection::stop() {
  // Set before anything is woken: the loop looks at stopped_ after each wait and would otherwise
  // connect again.
  stopped_ = true;
  if (connection_) {
    connection_->abort();
  }
  retry_signal_.notify();
  outbox_signal_.notify();
  on_connection_failed("the relay pool has shut down");
  // on_connection_failed() has already failed and removed the fetches; what is left are the
  // long-lived subscriptions.
  requests_.clear();
}

// `self` keeps the connection alive for as long as its loop runs.
asio::awaitable<void> RelayConnection::run(
    [[maybe_unused]] std::shared_ptr<RelayConnection> self) {
  using namespace asio::experimental::awaitable_operators;
  Clock::duration retry_delay = first_retry_delay;
  while (!stopped_) {
    auto opened = co_await open();
    if (stopped_) {
      break;
    }
    if (!opened) {
      shared_->connection_failed(url_, opened.error(),
                                 std::chrono::duration_cast<std::chrono::milliseconds>(retry_delay));
      on_connection_failed(opened.error());
      // The delay doubles after each failed attempt up to the cap: 1, 2, 4, 8, 16, 32, then 60
      // seconds, since 64 is over the limit. A successful connection sets it back to 1.
      co_await pause(retry_delay);
      retry_delay = std::min<Clock::duration>(retry_delay * 2, last_retry_delay);
      continue;
    }
    retry_delay = first_retry_delay;
    connection_ = std::move(*opened);
    // Must follow the assignment of connection_, because queue() discards text while there is
    // none.
    on_connected();
    // The first loop to end cancels the other, so both are done with connection_ before it is
    // reset below.
    co_await (read_loop() || write_loop());
    connection_->abort();
    // Reset ahead of on_connection_lost(), so that whoever it wakes already sees connected() as
    // false.
    connection_.reset();
    on_connection_lost(lost_reason_);
    if (!stopped_) {
      shared_->connection_lost(url_, lost_reason_,
                               std::chrono::duration_cast<std::chrono::milliseconds>(retry_delay));
      co_await pause(retry_delay);
    }
  }
}

asio::awaitable<std::expected<std::unique_ptr<WebSocketConnection>, std::string>>
RelayConnection::open() {
  asio::ssl::context* tls = url_.secure() ? shared_->tls_context() : nullptr;
  if (url_.secure() && tls == nullptr) {
    // The shared context is not attempted again after a failure, so each retry of a wss relay ends
    // here with the same reason.
    co_return std::unexpected(shared_->tls_failure());
  }
  co_return co_await open_websocket(url_, tls, connect_timeout);
}

asio::awaitable<void> RelayConnection::pause(Clock::duration delay) {
  // A stop() that came before this point must not be slept through; one that comes during the wait
  // ends it by notifying retry_signal_.
  if (!stopped_) {
    co_await retry_signal_.wait_until(Clock::now() + delay);
  }
}

asio::awaitable<void> RelayConnection::read_loop() {
  for (;;) {
    auto text = co_await connection_->read();
    if (!text) {
      lost_reason_ = text.error();
      co_return;
    }
    handle(*text);
  }
}

asio::awaitable<void> RelayConnection::write_loop() {
  for (;;) {
    // A wake does not promise text: stop() notifies with the outbox possibly empty. The loop then
    // waits again and is ended by the reader finishing.
    while (outbox_.empty()) {
      co_await outbox_signal_.wait_until(Clock::time_point::max());
    }
    // Taken out of the queue before the write suspends, so the text stays valid whatever happens
    // to outbox_ meanwhile.
    const std::string text = std::move(outbox_.front());
    outbox_.pop_front();
    if (auto written = co_await connection_->write(text); !written) {
      lost_reason_ = written.error();
      connection_->abort();
      co_return;
    }
  }
}

// Text for a closed connection is discarded on purpose: open requests are rebuilt by
// on_connected(), and a CLOSE has no meaning on a connection that did not carry the REQ.
void RelayConnection::queue(std::string text) {
  if (connection_) {
    outbox_.push_back(std::move(text));
    outbox_signal_.notify();
  }
}

void RelayConnection::on_connected() {
  // The new connection starts from requests_ and sends_ alone; anything left in the outbox would
  // be sent twice or out of place.
  outbox_.clear();
  for (const auto& [id, request] : requests_) {
    queue(req_message(SubscriptionId(id), request.filter));
  }
  for (auto& [id, send] : sends_) {
    queue(event_message(send.event));
    send.written = true;
  }
  shared_->status_changed();
}

// Fails the fetches and sends at once instead of letting them wait out the retry pause. Long-lived
// subscriptions have no sink and stay for the next connection.
void RelayConnection::on_connection_failed(const std::string& reason) {
  std::erase_if(requests_, [&](auto& entry) {
    const Request& request = entry.second;
    if (request.fetch) {
      request.fetch->finish(request.slot, reason);
    }
    return request.fetch != nullptr;
  });
  for (auto& [id, send] : sends_) {
    send.sink->answer(send.slot, {false, reason});
  }
  sends_.clear();
  shared_->status_changed();
}

void RelayConnection::on_connection_lost(const std::string& reason) {
  const std::string lost = fmt::format("connection lost: {}", reason);
  std::erase_if(requests_, [&](auto& entry) {
    const Request& request = entry.second;
    if (request.fetch) {
      request.fetch->finish(request.slot, lost);
    }
    return request.fetch != nullptr;
  });
  // Events not yet written go out on the next connection.
  std::erase_if(sends_, [&](auto& entry) {
    const PendingSend& send = entry.second;
    if (send.written) {
      send.sink->answer(send.slot, {false, lost});
    }
    return send.written;
  });
  outbox_.clear();
  shared_->status_changed();
}

void RelayConnection::subscribe(const SubscriptionId& id, const Filter& filter) {
  // An id already in use gets the new filter, and the REQ sent next replaces the old one at the
  // relay. The null sink marks the request as long-lived.
  requests_[id.text()] = Request{filter, nullptr, 0};
  queue(req_message(id, filter));
}

void RelayConnection::unsubscribe(const SubscriptionId& id) {
  // An id that is not open here, for instance because the relay closed it, queues no CLOSE. That
  // makes a repeated call harmless.
  if (requests_.erase(id.text()) > 0) {
    queue(close_message(id));
  }
}

void RelayConnection::begin_fetch(const SubscriptionId& id, const Filter& filter,
                                  std::shared_ptr<FetchSink> sink,
                                  std::size_t slot) {
  if (stopped_) {
    // No loop will ever answer after stop(), so the slot is finished here; otherwise the caller
    // would wait until its deadline.
    sink->finish(slot, "the relay pool has shut down");
    return;
  }
  requests_[id.text()] = Request{filter, std::move(sink), slot};
  queue(req_message(id, filter));
}

void RelayConnection::end_fetch(const SubscriptionId& id) { unsubscribe(id); }

void RelayConnection::begin_send(const Event& event, std::shared_ptr<SendSink> sink,
                                 std::size_t slot) {
  if (stopped_) {
    sink->answer(slot, {false, "the relay pool has shut down"});
    return;
  }
  // Counts as written once it is queued on an open connection. Otherwise on_connected() queues it
  // and sets the flag; on_connection_lost() fails the sends that have it.
  const bool written = connected();
  sends_.emplace(event.id, PendingSend{event, std::move(sink), slot, written});
  queue(event_message(event));
}

// The same event may be in flight for several callers, each with its own sink, so only the entries
// of this sink are removed.
void RelayConnection::end_send(const EventId& id, const SendSink* sink) {
  const auto [first, last] = sends_.equal_range(id);
  for (auto entry = first; entry != last;) {
    entry = entry->second.sink.get() == sink ? sends_.erase(entry) : std::next(entry);
  }
}

void RelayConnection::handle(std::string_view text) {
  // Checked before parsing, so an oversized text costs no JSON work. A text of exactly the limit
  // is still read.
  if (text.size() > max_relay_message_bytes) {
    shared_->dropped(url_, "oversized",
                     fmt::format("a message of {} bytes, longer than the {} a message may take",
                                 text.size(), max_relay_message_bytes));
    return;
  }
  auto message = parse_relay_message(text);
  if (!message) {
    // By the reason: an AUTH is not the same trouble as text that is not JSON.
    shared_->dropped(url_, message.error(),
                     fmt::format("a message it cannot read ({})", message.error()));
    return;
  }
  std::visit(Overloaded{
                 [&](EventMessage& m) { handle_event(std::move(m)); },
                 [&](EoseMessage& m) { handle_eose(m); },
                 [&](ClosedMessage& m) { handle_closed(m); },
                 [&](OkMessage& m) { handle_ok(m); },
                 [&](NoticeMessage& m) {
                   shared_->relay_said(url_, "notice", fmt::format("sent a notice: {}", m.message));
                   publish(std::move(m));
                 },
             },
             *message);
}

void RelayConnection::handle_event(EventMessage message) {
  const auto request = requests_.find(message.subscription_id);
  if (request == requests_.end()) {
    // Events can still arrive after the request was ended, as the relay may have sent them before
    // it saw the CLOSE; they are no cause for a report.
    return;
  }
  // Nothing downstream may take an event it did not ask for as an answer,
  // nor trust an author whose signature was not checked. The filter goes
  // first: it costs less than the signature.
  if (!filter_matches(request->second.filter, message.event)) {
    shared_->dropped(url_, "unasked",
                     fmt::format("event {}: it does not match the filter it answers",
                                 message.event.id.to_hex()));
    return;
  }
  if (!verify_event(message.event)) {
    shared_->dropped(url_, "unverified",
                     fmt::format("event {}: its id or signature does not verify",
                                 message.event.id.to_hex()));
    return;
  }
  if (request->second.fetch) {
    // Events of all relays go into the one sink without a slot; slots only track how each relay
    // finished.
    request->second.fetch->add(std::move(message.event));
    return;
  }
  shared_->hub.publish(EventNotification{
      url_, SubscriptionId(message.subscription_id), std::move(message.event)});
}

void RelayConnection::handle_eose(const EoseMessage& message) {
  const auto request = requests_.find(message.subscription_id);
  if (request != requests_.end() && request->second.fetch) {
    // The request stays in requests_, so the end_fetch() that follows still finds it and sends the
    // CLOSE.
    request->second.fetch->finish(request->second.slot, std::nullopt);
    return;
  }
  publish(message);
}

void RelayConnection::handle_closed(const ClosedMessage& message) {
  const auto request = requests_.find(message.subscription_id);
  if (request == requests_.end()) {
    return;
  }
  if (request->second.fetch) {
    request->second.fetch->finish(
        request->second.slot,
        fmt::format("subscription closed by the relay: {}", message.message));
  } else {
    publish(message);
  }
  // Erased last, as the iterator is used above. With the entry gone, a later unsubscribe() sends
  // no CLOSE and a reconnection does not ask again.
  requests_.erase(request);
}

void RelayConnection::handle_ok(const OkMessage& message) {
  if (!message.accepted) {
    shared_->relay_said(url_, "refused",
                        fmt::format("refused event {}: {}", message.event_id.to_hex(),
                                    message.message));
  }
  // One OK answers every pending send of this event id, whichever caller made it.
  const auto [first, last] = sends_.equal_range(message.event_id);
  for (auto entry = first; entry != last; ++entry) {
    entry->second.sink->answer(entry->second.slot,
                               {message.accepted, message.message});
  }
  sends_.erase(first, last);
  publish(message);
}

void RelayConnection::publish(RelayMessage message) {
  shared_->hub.publish(MessageNotification{url_, std::move(message)});
}

}  // namespace fenwold::platform::nostr
