/*
 * Turns order messages into changes of the shared order state. An order request creates the order
 * in Requested status; later messages look that order up and pass through apply_order_message,
 * which judges and applies them. Both paths do their relay work through ensure_listing_snapshot
 * before they take the state lock, then keep the lock until they return, so neither coroutine
 * suspends while holding it. Once the earlier checks pass, a request for a stored order or an
 * event already seen ends in success without a change.
 */
#include "ulvo/features/trade_listing/handlers/dvm/order_handlers.hpp"

#include <fmt/format.h>

#include "ulvo/features/trade_listing/handlers/dvm/order_rules.hpp"

namespace ulvo::features::trade_listing::handlers::dvm {

namespace trade = fenwold_events::trade;
using fenwold_events_codec::trade::decode::FenwoldTradeListingAddress;
using fenwold_trade::listing::projection::FenwoldTradeOrderWorkflowMessage;

namespace {

// The order id every order message must carry.
DvmResult<std::string> order_id_of(const FenwoldTradeOrderWorkflowMessage& message) {
  if (!message.envelope.order_id) {
    return std::unexpected(TradeListingDvmError::MissingRequiredTag{"d"});
  }
  return *message.envelope.order_id;
}

}  // namespace

DvmTask<void> handle_order_request(const FenwoldTradeOrderWorkflowMessage& message,
                                   const FenwoldTradeListingAddress& listing_address,
                                   FenwoldNostrClient& client,
                                   state::TradeListingRuntime& runtime,
                                   const ExpectedOrderRequests& expected) {
  auto order_id = order_id_of(message);
  if (!order_id) {
    co_return std::unexpected(std::move(order_id).error());
  }
  // An order id absent from `expected` is not restricted here. One that is present is tied to an
  // exact pair of event id and author, so a second event for the same order id is refused even
  // when the same author wrote it.
  if (const auto awaited = expected.find(*order_id);
      awaited != expected.end() &&
      awaited->second != ExpectedOrderRequest{message.event_id, message.author_pubkey}) {
    co_return std::unexpected(TradeListingDvmError::UnauthorizedSender{});
  }
  const auto* payload = std::get_if<trade::index_of(trade::FenwoldTradeMessageType::OrderRequest)>(
      &message.envelope.payload);
  // Null covers an envelope holding another message type's payload. The address is compared as
  // text: kind 7, seller ab and tag x must read exactly "7:ab:x".
  if (payload == nullptr || payload->order_id != *order_id ||
      payload->listing_addr != fmt::format("{}:{}:{}", listing_address.kind,
                                           listing_address.seller_pubkey, listing_address.d_tag)) {
    co_return std::unexpected(TradeListingDvmError::InvalidOrderRequestPayload{});
  }
  if (message.author_pubkey != payload->buyer_pubkey ||
      message.context.recipient_pubkey != payload->seller_pubkey) {
    co_return std::unexpected(TradeListingDvmError::UnauthorizedSender{});
  }
  auto snapshot = co_await ensure_listing_snapshot(message, client, runtime);
  if (!snapshot) {
    co_return std::unexpected(std::move(snapshot).error());
  }

  // The fetch above may suspend, and another request with this id can be stored meanwhile, so
  // existence is tested only now, under the same lock as the insert.
  auto state = runtime.state->lock();
  if (state->order_exists(*order_id)) {
    co_return DvmResult<void>{};
  }
  if (payload->seller_pubkey != listing_address.seller_pubkey) {
    co_return std::unexpected(TradeListingDvmError::UnauthorizedSender{});
  }
  // The request's own event id starts the order's chain: ensure_trade_chain holds later messages
  // to the stored root and last ids.
  state->insert_order({*order_id, payload->listing_addr, payload->buyer_pubkey,
                       payload->seller_pubkey, FenwoldTradeOrderStatus::Requested,
                       std::move(*snapshot), message.event_id, message.event_id,
                       {message.event_id}});
  co_return DvmResult<void>{};
}

DvmTask<void> handle_order_message(const FenwoldTradeOrderWorkflowMessage& message,
                                   const FenwoldTradeListingAddress& listing_address,
                                   FenwoldNostrClient& client,
                                   state::TradeListingRuntime& runtime) {
  std::optional<std::string> snapshot;
  if (needs_listing_snapshot(message.envelope.type)) {
    auto taken = co_await ensure_listing_snapshot(message, client, runtime);
    if (!taken) {
      co_return std::unexpected(std::move(taken).error());
    }
    snapshot = std::move(*taken);
  }
  auto order_id = order_id_of(message);
  if (!order_id) {
    co_return std::unexpected(std::move(order_id).error());
  }

  auto state = runtime.state->lock();
  // A replay must be caught before the rules run: its previous-event id no longer equals the
  // order's last event, so the chain check would turn a harmless repeat into an error.
  if (state->is_event_seen(*order_id, message.event_id)) {
    co_return DvmResult<void>{};
  }
  // The pointer leads into the locked state, so it may be used only while `state` is held;
  // apply_order_message runs without suspending.
  state::TradeOrderState* order = state->get_order_mut(*order_id);
  if (order == nullptr) {
    co_return std::unexpected(
        TradeListingDvmError::State{state::TradeListingStateError::MissingOrderState{}});
  }
  co_return apply_order_message(*order, message, listing_address, snapshot);
}

}  // namespace ulvo::features::trade_listing::handlers::dvm
