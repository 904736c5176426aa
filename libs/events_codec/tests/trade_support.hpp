/*
 * Supplies the trade codec tests with complete sample messages, so that a test alters just the
 * field it examines. A TradeMessage takes its payload from payload_of for the type it is
 * constructed with, and build() passes its fields to the encoder; event_of then wraps the result
 * for the decoder. Type and payload are matched only at construction: assigning one later leaves
 * the other as it was.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <fenwold_core/decimal.hpp>
#include <fenwold_core/discount.hpp>
#include <fenwold_events/trade/payload.hpp>
#include <fenwold_events/nostr_event.hpp>

#include "fenwold_events_codec/trade/encode.hpp"
#include "fenwold_events_codec/wire.hpp"

namespace fenwold_events_codec::trade_testing {

using fenwold_events::trade::FenwoldTradeMessagePayload;
using fenwold_events::trade::FenwoldTradeMessageType;
using fenwold_events::trade::make_payload;
namespace records = fenwold_events::trade;

// A listing address that parses: kind, seller key, a valid d tag.
inline const std::string listing_addr = "30402:seller:AAAAAAAAAAAAAAAAAAAAAA";

// The parse result is dereferenced without a check, which relies on the literal "5" being a valid
// decimal.
inline fenwold_core::discount::FenwoldCoreDiscountValue five_percent() {
  return fenwold_core::discount::FenwoldCoreDiscountValue(
      fenwold_core::percent::FenwoldCorePercent{
          *fenwold_core::decimal::FenwoldCoreDecimal::from_str("5")});
}

// A payload of `type` with a record that carries data.
inline FenwoldTradeMessagePayload payload_of(FenwoldTradeMessageType type) {
  using Type = FenwoldTradeMessageType;
  // There is no default label, so a compiler that checks switches over enumerations can point out
  // a new type without a sample.
  switch (type) {
    case Type::ListingValidateRequest:
      return make_payload<Type::ListingValidateRequest>(
          {fenwold_events::FenwoldNostrEventPtr{"e1", std::nullopt}});
    case Type::ListingValidateResult:
      // The encode test compares the JSON of this record character by character, so a change here
      // must be repeated there.
      return make_payload<Type::ListingValidateResult>(
          {false, {records::FenwoldTradeListingValidationError::MissingTitle{}}});
    case Type::OrderRequest:
      // Order id, address and buyer equal the defaults of TradeMessage, which keeps the payload
      // consistent with the envelope around it.
      return make_payload<Type::OrderRequest>(
          {"o1", listing_addr, "buyer", "seller", {{"bin-1", 2}}, std::nullopt});
    case Type::OrderResponse:
      return make_payload<Type::OrderResponse>({true, std::nullopt});
    case Type::OrderRevision:
      return make_payload<Type::OrderRevision>(
          {"r1", {records::FenwoldTradeOrderChange::ItemRemove{0}}});
    case Type::OrderRevisionAccept:
      return make_payload<Type::OrderRevisionAccept>({true, std::nullopt});
    case Type::OrderRevisionDecline:
      return make_payload<Type::OrderRevisionDecline>({false, "no"});
    case Type::Question:
      return make_payload<Type::Question>({"q1"});
    case Type::Answer:
      return make_payload<Type::Answer>({"q1"});
    case Type::DiscountRequest:
      return make_payload<Type::DiscountRequest>({"d1", five_percent()});
    case Type::DiscountOffer:
      return make_payload<Type::DiscountOffer>({"d1", five_percent()});
    case Type::DiscountAccept:
      return make_payload<Type::DiscountAccept>(
          records::FenwoldTradeDiscountDecision::Accept{five_percent()});
    case Type::DiscountDecline:
      return make_payload<Type::DiscountDecline>(
          records::FenwoldTradeDiscountDecision::Decline{"too much"});
    case Type::Cancel:
      return make_payload<Type::Cancel>({std::nullopt});
    case Type::FulfillmentUpdate:
      return make_payload<Type::FulfillmentUpdate>(
          {records::FenwoldTradeFulfillmentStatus::Shipped});
    case Type::Receipt:
      return make_payload<Type::Receipt>({true, 5});
  }
  // Reached only by a value that matches no case above; the result is then a default payload.
  return {};
}

// The arguments of trade_envelope_event_build, filled with everything any
// type may need; a test removes or spoils one of them.
struct TradeMessage {
  std::string recipient = "buyer";
  // Has no default, because the constructor must choose it together with the payload.
  FenwoldTradeMessageType type;
  std::string listing = listing_addr;
  // Set even for types that are not order-scoped; a test that wants it absent must reset it.
  std::optional<std::string> order_id = "o1";
  std::optional<fenwold_events::FenwoldNostrEventPtr> listing_event =
      fenwold_events::FenwoldNostrEventPtr{"listing-e", "wss://relay"};
  std::optional<std::string> root_event_id = "root-e";
  std::optional<std::string> prev_event_id = "prev-e";
  FenwoldTradeMessagePayload payload;

  explicit TradeMessage(FenwoldTradeMessageType message_type)
      : type(message_type), payload(payload_of(message_type)) {}

  // Checks nothing itself, so spoiled fields reach the encoder and its result, value or error, is
  // returned as is. It changes no field and can be called again after further edits.
  auto build() const {
    return trade::encode::trade_envelope_event_build(recipient, type, listing, order_id,
                                              listing_event, root_event_id,
                                              prev_event_id, payload);
  }
};

// A received event holding `parts`.
inline fenwold_events::FenwoldNostrEvent event_of(const wire::WireEventParts& parts) {
  // Only kind, tags and content come from the parts; the other values are fixed fillers, the same
  // for each event.
  return fenwold_events::FenwoldNostrEvent{
      "event-id", "author", 0, parts.kind, parts.tags, parts.content, ""};
}

inline std::vector<FenwoldTradeMessageType> all_message_types() {
  std::vector<FenwoldTradeMessageType> types;
  // The cast needs enumerators numbered from 0 to message_type_count - 1 without gaps. A gap would
  // produce a value for which payload_of has no case.
  for (std::size_t index = 0; index < records::message_type_count; ++index) {
    types.push_back(static_cast<FenwoldTradeMessageType>(index));
  }
  return types;
}

}  // namespace fenwold_events_codec::trade_testing
