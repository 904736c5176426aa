/*
 * Wraps the platform's nostr client so that failures come back as FenwoldNostrError values. The
 * awaited methods work on their own copy of the wrapped client, while subscribe uses the member
 * directly and does not suspend. Fetching by id builds on fetch_events: it checks the id text,
 * asks with a filter for that one id, then picks the exact event from the answer.
 */
#include "fenwold_nostr/client.hpp"

#include <algorithm>

#include "fenwold/platform/nostr/event_id.hpp"

namespace fenwold_nostr::client {

namespace nostr = fenwold::platform::nostr;
using error::FenwoldNostrError;

FenwoldNostrClient::FenwoldNostrClient(boost::asio::any_io_executor executor,
                                       nostr::Keys keys,
                                       const fenwold::platform::clock::Clock& clock)
    : client_(executor, std::move(keys), clock) {}

boost::asio::awaitable<std::expected<std::vector<nostr::Event>, FenwoldNostrError>>
FenwoldNostrClient::fetch_events(nostr::Filter filter,
                                 std::chrono::steady_clock::duration timeout) {
  // The copy lives in the coroutine frame, so nothing after a suspension reads `this`. The object
  // must still exist when the body first runs.
  nostr::Client client = client_;
  auto events = co_await client.pool().fetch_events(std::move(filter), timeout);
  if (!events) {
    co_return std::unexpected(FenwoldNostrError::client_error(events.error()));
  }
  co_return std::move(*events);
}

std::expected<nostr::SubscriptionId, FenwoldNostrError> FenwoldNostrClient::subscribe(
    nostr::Filter filter) {
  auto id = client_.pool().subscribe(std::move(filter));
  if (!id) {
    return std::unexpected(FenwoldNostrError::client_error(id.error()));
  }
  return *id;
}

boost::asio::awaitable<std::expected<nostr::SendOutput, FenwoldNostrError>>
FenwoldNostrClient::send_event_builder(nostr::EventBuilder builder) {
  nostr::Client client = client_;
  auto output = co_await client.send_event_builder(builder);
  if (!output) {
    co_return std::unexpected(FenwoldNostrError::client_error(output.error()));
  }
  co_return std::move(*output);
}

boost::asio::awaitable<std::expected<nostr::Event, FenwoldNostrError>>
fenwold_nostr_fetch_event_by_id(FenwoldNostrClient client, std::string id) {
  // A malformed id ends here as an event error, before a filter is made or a relay is asked.
  const auto event_id = nostr::EventId::parse(id);
  if (!event_id) {
    co_return std::unexpected(FenwoldNostrError::event_error(event_id.error()));
  }
  nostr::Filter filter;
  filter.ids.push_back(*event_id);
  auto events = co_await client.fetch_events(std::move(filter), fetch_by_id_timeout);
  if (!events) {
    // Already a FenwoldNostrError; wrapping it again would repeat the prefix.
    co_return std::unexpected(std::move(events).error());
  }
  // A relay may answer with any event; only the one asked for counts.
  const auto match = std::find_if(events->begin(), events->end(),
                                  [&](const nostr::Event& e) { return e.id == *event_id; });
  // An empty answer ends here too, since begin() then equals end().
  if (match == events->end()) {
    co_return std::unexpected(FenwoldNostrError::event_not_found(event_id->to_hex()));
  }
  co_return std::move(*match);
}

boost::asio::awaitable<std::expected<nostr::SendOutput, FenwoldNostrError>>
fenwold_nostr_send_event(FenwoldNostrClient client, nostr::EventBuilder builder) {
  co_return co_await client.send_event_builder(std::move(builder));
}

}  // namespace fenwold_nostr::client
