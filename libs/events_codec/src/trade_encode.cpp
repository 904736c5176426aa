/*
 * Builds the kind, JSON content and tags of a trade event from separate parts. The payload and the
 * required references are checked first, then an envelope is assembled, checked and serialized,
 * and finally the tags are written in the order p, a, d, listing_event, e_root, e_prev. The tags
 * are gathered in a local list, so a failure hands back an error and no partial event.
 */
#include "fenwold_events_codec/trade/encode.hpp"

#include <utility>

#include <fenwold/platform/text/white_space.hpp>
#include <fenwold_events/trade/envelope_json.hpp>

#include "fenwold/platform/result/try.hpp"
#include "fenwold_events_codec/trade/references.hpp"
#include "fenwold_events_codec/trade/tags.hpp"

namespace fenwold_events_codec::trade::encode {

namespace {

using error::EventEncodeError;
using fenwold::platform::text::is_blank;
using fenwold_events::trade::FenwoldTradeMessageType;

// Returns the std::unexpected wrapper, not a full result, so it converts to either result type
// used below: the one holding void and the one holding event parts.
std::unexpected<EventEncodeError> empty(std::string_view field) {
  return std::unexpected(EventEncodeError(EventEncodeError::EmptyRequiredField{field}));
}

// Presence only: blank values are refused when their tags are written.
std::expected<void, EventEncodeError> require_references(
    FenwoldTradeMessageType type,
    const std::optional<fenwold_events::FenwoldNostrEventPtr>& listing_event,
    const std::optional<std::string>& root_event_id,
    const std::optional<std::string>& prev_event_id) {
  const references::TradeReferenceRule rule = references::reference_rule(type);
  if (rule.listing_event && !listing_event) {
    return empty("listing_event.id");
  }
  // A chained type needs both ids; with neither given, the error names root_event_id.
  if (rule.event_chain && !root_event_id) {
    return empty("root_event_id");
  }
  if (rule.event_chain && !prev_event_id) {
    return empty("prev_event_id");
  }
  return {};
}

// Appends [name, value] for a given value; a blank one is refused.
std::expected<void, EventEncodeError> push_given(
    wire::TagList& tags, std::string_view name,
    const std::optional<std::string>& value, std::string_view field) {
  // Absence is no error at this point, because references that the type requires were tested for
  // presence before the tags are begun.
  if (!value) {
    return {};
  }
  if (is_blank(*value)) {
    return empty(field);
  }
  tags::push_tag(tags, name, *value);
  return {};
}

}  // namespace

std::expected<wire::WireEventParts, error::EventEncodeError>
trade_envelope_event_build(
    std::string recipient_pubkey, FenwoldTradeMessageType type,
    std::string_view listing_addr, std::optional<std::string> order_id,
    const std::optional<fenwold_events::FenwoldNostrEventPtr>& listing_event,
    const std::optional<std::string>& root_event_id,
    const std::optional<std::string>& prev_event_id,
    const fenwold_events::trade::FenwoldTradeMessagePayload& payload) {
  // Type and payload arrive separately. The type also selects the event kind, so a mismatch would
  // publish a payload under the kind of another message.
  if (payload.message_type() != type) {
    return std::unexpected(EventEncodeError(EventEncodeError::InvalidField{"payload"}));
  }
  if (auto present =
          require_references(type, listing_event, root_event_id, prev_event_id);
      !present) {
    return std::unexpected(present.error());
  }

  const fenwold_events::trade::FenwoldTradeEnvelope<> envelope{
      fenwold_events::trade::trade_envelope_version,
      fenwold_events::trade::FenwoldTradeDomain::TradeListing,
      type,
      order_id,
      std::string(listing_addr),
      payload};
  // Checked ahead of the recipient, so a malformed envelope is reported even if the recipient is
  // blank too. A missing order id gets its own field name; other envelope errors are reported
  // under listing_addr.
  if (auto formed = fenwold_events::trade::check_envelope_well_formed(envelope);
      !formed) {
    return std::holds_alternative<
               fenwold_events::trade::FenwoldTradeEnvelopeError::MissingOrderId>(
               formed.error())
               ? empty("order_id")
               : empty("listing_addr");
  }
  std::string content = fenwold_events::trade::trade_envelope_to_json(envelope);

  if (is_blank(recipient_pubkey)) {
    return empty("recipient_pubkey");
  }
  wire::TagList tags;
  // Each has_value() counts as 0 or 1. With nothing optional given the room is for 2 tags, with
  // everything given for 2 + 4 = 6, which matches the pushes below.
  tags.reserve(2 + order_id.has_value() + listing_event.has_value() +
               root_event_id.has_value() + prev_event_id.has_value());
  tags::push_tag(tags, "p", recipient_pubkey);
  tags::push_tag(tags, "a", listing_addr);
  FENWOLD_TRY(push_given(tags, "d", order_id, "order_id"));
  // The pointer tag can hold a relay entry after the id, so it is built whole and then moved in,
  // where the other tags are plain name and value pairs.
  if (listing_event) {
    auto pointer =
        tags::build_event_ptr_tag("listing_event", *listing_event, "listing_event.id");
    FENWOLD_TRY(pointer);
    tags.push_back(std::move(*pointer));
  }
  // A blank id that the type does not even require is still refused, not skipped: passing " "
  // differs from passing no value.
  if (auto pushed = push_given(tags, "e_root", root_event_id, "root_event_id");
      !pushed) {
    return std::unexpected(pushed.error());
  }
  if (auto pushed = push_given(tags, "e_prev", prev_event_id, "prev_event_id");
      !pushed) {
    return std::unexpected(pushed.error());
  }
  return wire::WireEventParts{fenwold_events::trade::kind(type), std::move(content),
                              std::move(tags)};
}

}  // namespace fenwold_events_codec::trade::encode
