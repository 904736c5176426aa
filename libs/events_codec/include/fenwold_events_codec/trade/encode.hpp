#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <fenwold_events/event_ptr.hpp>
#include <fenwold_events/trade/payload.hpp>

#include "fenwold_events_codec/error/event_encode_error.hpp"
#include "fenwold_events_codec/wire.hpp"

namespace fenwold_events_codec::trade::encode {

// One trade message as unsigned event parts: the kind of `type`, the
// envelope (version 1, "trade:listing", `type`, `order_id`, `listing_addr`,
// `payload`) as compact JSON content, and the tags ["p", recipient], ["a",
// listing address], then when given ["d", order id], the "listing_event"
// pointer tag, ["e_root", id] and ["e_prev", id]. Tag values are written
// unchanged, never trimmed; blank values are refused, not dropped. The
// listing address is not parsed here.
//
// Checks, first failure wins: the payload's alternative is `type`
// (InvalidField "payload"); a listing event and the root and previous ids
// are given where the type requires them (EmptyRequiredField
// "listing_event.id", "root_event_id", "prev_event_id"); the listing
// address is not blank ("listing_addr"); an order-scoped type has a
// non-blank order id ("order_id"); the recipient is not blank
// ("recipient_pubkey"); then each given value as its tag is written
// ("order_id", "listing_event.id", "listing_event.relays", "root_event_id",
// "prev_event_id").
std::expected<wire::WireEventParts, error::EventEncodeError>
trade_envelope_event_build(
    std::string recipient_pubkey, fenwold_events::trade::FenwoldTradeMessageType type,
    std::string_view listing_addr, std::optional<std::string> order_id,
    const std::optional<fenwold_events::FenwoldNostrEventPtr>& listing_event,
    const std::optional<std::string>& root_event_id,
    const std::optional<std::string>& prev_event_id,
    const fenwold_events::trade::FenwoldTradeMessagePayload& payload);

}  // namespace fenwold_events_codec::trade::encode
