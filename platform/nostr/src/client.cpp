/*
 * Signs built events with the client's keys, stamped with the clock's current Unix second, and
 * sends them through its relay pool. The clock is held by pointer and must outlive that use.
 */
#include "fenwold/platform/nostr/client.hpp"

namespace fenwold::platform::nostr {

Client::Client(boost::asio::any_io_executor executor, Keys signer, const clock::Clock& clock)
    : state_(std::make_shared<State>(State{RelayPool(executor), std::move(signer), &clock})) {}

boost::asio::awaitable<std::expected<SendOutput, ClientError>>
Client::send_event_builder(const EventBuilder& builder) {
  // The coroutine's own share keeps the pool alive if the Client is destroyed while the send is
  // waiting.
  const auto state = state_;
  auto event = builder.sign(state->signer, clock::unix_seconds(state->signing_clock->now()));
  if (!event) {
    co_return std::unexpected(ClientError::random_unavailable());
  }
  co_return co_await state->pool.send_event(std::move(*event));
}

}  // namespace fenwold::platform::nostr
