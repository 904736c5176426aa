#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string_view>

#include <fenwold/platform/json/decode_error.hpp>
#include <fenwold/platform/json/unit_enum.hpp>

namespace fenwold_events::trade {

// The sixteen trade messages. Their order is the order of the payload
// alternatives and of the kind table.
enum class FenwoldTradeMessageType : std::uint8_t {
  ListingValidateRequest,
  ListingValidateResult,
  OrderRequest,
  OrderResponse,
  OrderRevision,
  OrderRevisionAccept,
  OrderRevisionDecline,
  Question,
  Answer,
  DiscountRequest,
  DiscountOffer,
  DiscountAccept,
  DiscountDecline,
  Cancel,
  FulfillmentUpdate,
  Receipt,
};

inline constexpr std::size_t message_type_count = 16;

// The JSON names, in type order.
inline constexpr std::array<std::string_view, message_type_count>
    message_type_names{
        "listing_validate_request", "listing_validate_result",
        "order_request",            "order_response",
        "order_revision",           "order_revision_accept",
        "order_revision_decline",   "question",
        "answer",                   "discount_request",
        "discount_offer",           "discount_accept",
        "discount_decline",         "cancel",
        "fulfillment_update",       "receipt",
    };

// The enumerator names, shown in diagnostic text.
inline constexpr std::array<std::string_view, message_type_count>
    message_type_identifiers{
        "ListingValidateRequest", "ListingValidateResult", "OrderRequest",
        "OrderResponse",          "OrderRevision",         "OrderRevisionAccept",
        "OrderRevisionDecline",   "Question",              "Answer",
        "DiscountRequest",        "DiscountOffer",         "DiscountAccept",
        "DiscountDecline",        "Cancel",                "FulfillmentUpdate",
        "Receipt",
    };

// The event kind of each type; the two revision answers share 3425.
inline constexpr std::array<std::uint32_t, message_type_count>
    message_type_kinds{5321, 6321, 3422, 3423, 3424, 3425, 3425, 3426,
                       3427, 3428, 3429, 3430, 3431, 3432, 3433, 3434};

constexpr std::size_t index_of(FenwoldTradeMessageType type) {
  return static_cast<std::size_t>(type);
}

// The event kind the message travels in.
constexpr std::uint32_t kind(FenwoldTradeMessageType type) {
  return message_type_kinds[index_of(type)];
}

constexpr std::string_view json_name(FenwoldTradeMessageType type) {
  return message_type_names[index_of(type)];
}

constexpr std::string_view identifier(FenwoldTradeMessageType type) {
  return message_type_identifiers[index_of(type)];
}

// Every type but the two listing validation types concerns one order and
// must carry its id.
constexpr bool is_order_scoped(FenwoldTradeMessageType type) {
  return type != FenwoldTradeMessageType::ListingValidateRequest &&
         type != FenwoldTradeMessageType::ListingValidateResult;
}

// The type named exactly `name`, else "unknown variant `{name}`, expected
// one of ..." listing the sixteen names in order.
std::expected<FenwoldTradeMessageType, fenwold::platform::json::DecodeError>
trade_message_type_from_name(std::string_view name);

}  // namespace fenwold_events::trade

// The JSON name as a string; also read as {"question": null}.
template <>
struct fenwold::platform::json::Codec<fenwold_events::trade::FenwoldTradeMessageType>
    : UnitEnumCodec<fenwold_events::trade::FenwoldTradeMessageType,
                    fenwold_events::trade::message_type_names> {};
