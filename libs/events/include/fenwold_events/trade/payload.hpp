#pragma once

#include <cstddef>
#include <utility>
#include <variant>

#include <fenwold/platform/json/adjacently_tagged.hpp>
#include <fenwold/platform/json/tagged_enum.hpp>

#include "fenwold_events/trade/fulfillment.hpp"
#include "fenwold_events/trade/listing_validation.hpp"
#include "fenwold_events/trade/message_type.hpp"
#include "fenwold_events/trade/negotiation.hpp"
#include "fenwold_events/trade/order.hpp"

namespace fenwold_events::trade {

// The body of a trade message: one alternative per message type, in type
// order. The revision answers share a record, and so do the discount
// decisions; such pairs differ only in the alternative.
class FenwoldTradeMessagePayload
    : public std::variant<
          FenwoldTradeListingValidateRequest, FenwoldTradeListingValidateResult,
          FenwoldTradeOrder, FenwoldTradeOrderResponse, FenwoldTradeOrderRevision,
          FenwoldTradeOrderRevisionResponse, FenwoldTradeOrderRevisionResponse,
          FenwoldTradeQuestion, FenwoldTradeAnswer, FenwoldTradeDiscountRequest,
          FenwoldTradeDiscountOffer, FenwoldTradeDiscountDecision,
          FenwoldTradeDiscountDecision, FenwoldTradeListingCancel,
          FenwoldTradeFulfillmentUpdate, FenwoldTradeReceipt> {
 public:
  using variant::variant;

  // The message type whose position is the alternative's.
  FenwoldTradeMessageType message_type() const {
    return static_cast<FenwoldTradeMessageType>(index());
  }

  friend bool operator==(const FenwoldTradeMessagePayload&,
                         const FenwoldTradeMessagePayload&) = default;
};

// The record a message type carries.
template <FenwoldTradeMessageType Type>
using TradePayloadRecord =
    std::variant_alternative_t<index_of(Type),
                               std::variant<FenwoldTradeListingValidateRequest,
                                            FenwoldTradeListingValidateResult,
                                            FenwoldTradeOrder,
                                            FenwoldTradeOrderResponse,
                                            FenwoldTradeOrderRevision,
                                            FenwoldTradeOrderRevisionResponse,
                                            FenwoldTradeOrderRevisionResponse,
                                            FenwoldTradeQuestion,
                                            FenwoldTradeAnswer,
                                            FenwoldTradeDiscountRequest,
                                            FenwoldTradeDiscountOffer,
                                            FenwoldTradeDiscountDecision,
                                            FenwoldTradeDiscountDecision,
                                            FenwoldTradeListingCancel,
                                            FenwoldTradeFulfillmentUpdate,
                                            FenwoldTradeReceipt>>;

// The payload of `Type` holding `record`; the only way to tell apart the
// alternatives that share a record.
template <FenwoldTradeMessageType Type>
FenwoldTradeMessagePayload make_payload(TradePayloadRecord<Type> record) {
  return FenwoldTradeMessagePayload(std::in_place_index<index_of(Type)>,
                                    std::move(record));
}

inline constexpr fenwold::platform::json::TaggedEnum<message_type_count>
    trade_payload_kinds{"FenwoldTradeMessagePayload", [] {
                          std::array<fenwold::platform::json::TaggedVariant,
                                     message_type_count>
                              variants{};
                          for (std::size_t index = 0; index < message_type_count;
                               ++index) {
                            variants[index] = fenwold::platform::json::data_variant(
                                message_type_names[index]);
                          }
                          return variants;
                        }()};

}  // namespace fenwold_events::trade

// {"kind": message type name, "amount": record}; "kind" and "amount" in
// either order, or [kind, record].
template <>
struct fenwold::platform::json::Codec<fenwold_events::trade::FenwoldTradeMessagePayload>
    : AdjacentlyTaggedCodec<fenwold_events::trade::FenwoldTradeMessagePayload,
                            fenwold_events::trade::trade_payload_kinds> {};
