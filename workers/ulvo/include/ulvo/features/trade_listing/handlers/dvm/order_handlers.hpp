#pragma once

#include <fenwold/platform/nostr/event.hpp>
#include <fenwold_events_codec/trade/listing_address.hpp>
#include <fenwold_trade/listing/projection.hpp>

#include "ulvo/features/trade_listing/handlers/dvm/expected_requests.hpp"
#include "ulvo/features/trade_listing/handlers/dvm/relay_access.hpp"

// The handlers of order messages (kinds 3422 to 3434), each given the
// message as handle_event decoded it. They never answer and never send;
// they check each message against its order and record it.
namespace ulvo::features::trade_listing::handlers::dvm {

// Opens an order: the envelope's order id is the payload's, the payload's
// listing address is the envelope's, the author is the payload's buyer and
// the recipient its seller, and the listing event it points to passes the
// listing rules for that address. A request for an order already known
// changes nothing. For an order id in `expected`, any request but the
// expected one, from its buyer, fails with UnauthorizedSender.
DvmTask<void> handle_order_request(
    const fenwold_trade::listing::projection::FenwoldTradeOrderWorkflowMessage& message,
    const fenwold_events_codec::trade::decode::FenwoldTradeListingAddress& listing_address,
    FenwoldNostrClient& client, state::TradeListingRuntime& runtime,
    const ExpectedOrderRequests& expected);

// Every other order message: its listing snapshot taken where the type
// needs one, then checked and applied to its order once
// (apply_order_message); a message already applied succeeds unchanged, one
// for an unknown order fails with MissingOrderState.
DvmTask<void> handle_order_message(
    const fenwold_trade::listing::projection::FenwoldTradeOrderWorkflowMessage& message,
    const fenwold_events_codec::trade::decode::FenwoldTradeListingAddress& listing_address,
    FenwoldNostrClient& client, state::TradeListingRuntime& runtime);

}  // namespace ulvo::features::trade_listing::handlers::dvm
