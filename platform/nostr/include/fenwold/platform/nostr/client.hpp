#pragma once

#include <expected>
#include <memory>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "fenwold/platform/clock/clock.hpp"
#include "fenwold/platform/nostr/client_error.hpp"
#include "fenwold/platform/nostr/event_builder.hpp"
#include "fenwold/platform/nostr/keys.hpp"
#include "fenwold/platform/nostr/relay_pool.hpp"

namespace fenwold::platform::nostr {

// A relay pool with the key pair that signs what it sends. Copies share the
// pool, the signer and the clock.
class Client {
 public:
  // An empty pool on `executor`, signing with `signer` at the times `clock`
  // gives; the clock must outlive every copy.
  Client(boost::asio::any_io_executor executor, Keys signer, const clock::Clock& clock);

  RelayPool& pool() { return state_->pool; }
  const Keys& signer() const { return state_->signer; }

  // Signs the template with the signer at the clock's time and sends it
  // (RelayPool::send_event).
  boost::asio::awaitable<std::expected<SendOutput, ClientError>>
  send_event_builder(const EventBuilder& builder);

 private:
  struct State {
    RelayPool pool;
    Keys signer;
    const clock::Clock* signing_clock;
  };
  std::shared_ptr<State> state_;
};

}  // namespace fenwold::platform::nostr
