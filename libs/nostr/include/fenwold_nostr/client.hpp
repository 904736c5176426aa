#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "fenwold/platform/nostr/client.hpp"
#include "fenwold/platform/nostr/event.hpp"
#include "fenwold/platform/nostr/event_builder.hpp"
#include "fenwold/platform/nostr/filter.hpp"
#include "fenwold/platform/nostr/keys.hpp"
#include "fenwold/platform/nostr/relay_pool.hpp"
#include "fenwold/platform/nostr/subscription_id.hpp"
#include "fenwold_nostr/error.hpp"

namespace fenwold_nostr::client {

// How long a fetch of one event by its id waits.
inline constexpr std::chrono::seconds fetch_by_id_timeout{10};

// A handle on one protocol-library client: relay pool, signer, options.
// Copies share everything. Every use happens on the executor given here.
class FenwoldNostrClient {
 public:
  // A client with the library's default options and `keys` as signer,
  // dating what it signs by `clock`, which must outlive every copy; no
  // relay is added or connected.
  FenwoldNostrClient(boost::asio::any_io_executor executor, fenwold::platform::nostr::Keys keys,
                     const fenwold::platform::clock::Clock& clock);

  // The library client, for adding and connecting relays, the notification
  // stream and unsubscribing.
  fenwold::platform::nostr::Client& inner() { return client_; }
  fenwold::platform::nostr::RelayPool& pool() { return client_.pool(); }
  const fenwold::platform::nostr::Keys& keys() const { return client_.signer(); }

  // The stored events matching `filter` from the relays open for reading,
  // waiting at most `timeout`; the library's failure as ClientError.
  boost::asio::awaitable<
      std::expected<std::vector<fenwold::platform::nostr::Event>, error::FenwoldNostrError>>
  fetch_events(fenwold::platform::nostr::Filter filter,
               std::chrono::steady_clock::duration timeout);

  // A long-lived subscription on every relay open for reading.
  std::expected<fenwold::platform::nostr::SubscriptionId, error::FenwoldNostrError>
  subscribe(fenwold::platform::nostr::Filter filter);

  // Signs the template with the signer at the clock's time and sends it;
  // relays refusing it are outcomes in the result, not failures.
  boost::asio::awaitable<
      std::expected<fenwold::platform::nostr::SendOutput, error::FenwoldNostrError>>
  send_event_builder(fenwold::platform::nostr::EventBuilder builder);

 private:
  fenwold::platform::nostr::Client client_;
};

// Fetches one event by its id: 64 hexadecimal digits, NIP-19 `note` or
// `nevent` text, or either as a NIP-21 URI (else EventError, before any
// relay is asked). Waits at most 10 seconds and keeps only an event whose
// id is the one asked for; none is EventNotFound with the id in lower-case
// hexadecimal.
boost::asio::awaitable<
    std::expected<fenwold::platform::nostr::Event, error::FenwoldNostrError>>
fenwold_nostr_fetch_event_by_id(FenwoldNostrClient client, std::string id);

// FenwoldNostrClient::send_event_builder.
boost::asio::awaitable<
    std::expected<fenwold::platform::nostr::SendOutput, error::FenwoldNostrError>>
fenwold_nostr_send_event(FenwoldNostrClient client,
                         fenwold::platform::nostr::EventBuilder builder);

}  // namespace fenwold_nostr::client
