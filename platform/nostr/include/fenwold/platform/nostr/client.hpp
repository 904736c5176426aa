#pragma once

#include <expected>
#include <memory>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include "fenwold/platform/nostr/client_error.hpp"
#include "fenwold/platform/nostr/event_builder.hpp"
#include "fenwold/platform/nostr/keys.hpp"
#include "fenwold/platform/nostr/relay_pool.hpp"

namespace fenwold::platform::nostr {

// A relay pool with the key pair that signs what it sends. Copies share the
// pool and the signer.
class Client {
 public:
  // An empty pool on `executor`, signing with `signer`.
  Client(boost::asio::any_io_executor executor, Keys signer);

  RelayPool& pool() { return state_->pool; }
  const Keys& signer() const { return state_->signer; }

  // Signs the template with the signer at the current time and sends it
  // (RelayPool::send_event).
  boost::asio::awaitable<std::expected<SendOutput, ClientError>>
  send_event_builder(const EventBuilder& builder);

 private:
  struct State {
    RelayPool pool;
    Keys signer;
  };
  std::shared_ptr<State> state_;
};

}  // namespace fenwold::platform::nostr
