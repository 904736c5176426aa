#pragma once

#include <expected>
#include <optional>
#include <string>

#include <fenwold_events/trade/fulfillment.hpp>
#include <fenwold_events/trade/order.hpp>
#include <fenwold_events_codec/trade/listing_address.hpp>
#include <fenwold_trade/listing/projection.hpp>

#include "ulvo/features/trade_listing/handlers/dvm/error.hpp"
#include "ulvo/features/trade_listing/state/state.hpp"
#include "ulvo/features/trade_listing/state/state_error.hpp"

// The order state machine: who may send which message, how each message
// chains to the previous one, and where it moves the order. Synchronous
// and without side effects but for the record apply_order_message is given.
namespace ulvo::features::trade_listing::handlers::dvm {

using fenwold_events::trade::FenwoldTradeFulfillmentStatus;
using fenwold_events::trade::FenwoldTradeOrderStatus;
using fenwold_trade::listing::projection::FenwoldTradeOrderWorkflowMessage;

// Staying put is always allowed; otherwise the fixed table of moves.
std::expected<void, state::TradeListingStateError> ensure_transition(FenwoldTradeOrderStatus from,
                                                                     FenwoldTradeOrderStatus to);

// The new status after a fulfilment report, none for no change.
std::expected<std::optional<FenwoldTradeOrderStatus>, state::TradeListingStateError>
next_status_for_fulfillment_update(FenwoldTradeOrderStatus current,
                                   FenwoldTradeFulfillmentStatus fulfillment);

// The new status after a receipt, none for no change.
std::expected<std::optional<FenwoldTradeOrderStatus>, state::TradeListingStateError>
next_status_for_receipt(FenwoldTradeOrderStatus current, bool acknowledged);

// The message names the order request as its root ("e_root") and the last
// accepted message as its previous event ("e_prev"): MissingRequiredTag
// "e:root" / "e:prev" when a tag is absent, InvalidOrderRequestPayload when
// it names another event.
DvmResult<void> ensure_trade_chain(const state::TradeOrderState& order,
                                   const FenwoldTradeOrderWorkflowMessage& message);

// Checks one message other than an order request against its order, in
// this order: the author, the recipient (with the listing seller check of
// an answer between the two), the chain, the payload's agreement with its
// type (and the listing seller of a revision), the status move. Only when
// all pass is the record changed: status, the listing snapshot of a
// revision, discount request or offer (`snapshot_event_id`), the last event
// and the seen ids.
DvmResult<void> apply_order_message(
    state::TradeOrderState& order, const FenwoldTradeOrderWorkflowMessage& message,
    const fenwold_events_codec::trade::decode::FenwoldTradeListingAddress& listing_address,
    const std::optional<std::string>& snapshot_event_id);

// Whether a message of this type points at a listing event to snapshot
// before it is applied (order revision, discount request and offer).
bool needs_listing_snapshot(fenwold_events::trade::FenwoldTradeMessageType type);

}  // namespace ulvo::features::trade_listing::handlers::dvm
