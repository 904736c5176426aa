#pragma once

#include <array>

#include <fenwold_events/trade/message_type.hpp>

namespace fenwold_events_codec::trade::references {

// Which context tags a message of each type must carry besides "p": the
// builder refuses to write a message without them and the decoder refuses
// an event without them.
struct TradeReferenceRule {
  bool listing_event;  // "listing_event"
  bool event_chain;    // "e_root" and "e_prev"
};

// By message type, in type order.
inline constexpr std::array<TradeReferenceRule,
                            fenwold_events::trade::message_type_count>
    trade_reference_rules{{
        {false, false},  // listing_validate_request
        {false, false},  // listing_validate_result
        {true, false},   // order_request opens the thread
        {false, true},   // order_response
        {true, true},    // order_revision
        {false, true},   // order_revision_accept
        {false, true},   // order_revision_decline
        {false, true},   // question
        {false, true},   // answer
        {true, true},    // discount_request
        {true, true},    // discount_offer
        {false, true},   // discount_accept
        {false, true},   // discount_decline
        {false, true},   // cancel
        {false, true},   // fulfillment_update
        {false, true},   // receipt
    }};

constexpr TradeReferenceRule reference_rule(
    fenwold_events::trade::FenwoldTradeMessageType type) {
  return trade_reference_rules[fenwold_events::trade::index_of(type)];
}

}  // namespace fenwold_events_codec::trade::references
