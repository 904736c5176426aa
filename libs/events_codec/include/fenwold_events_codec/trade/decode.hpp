#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <fenwold_events/event_ptr.hpp>
#include <fenwold_events/trade/envelope.hpp>
#include <fenwold_events/nostr_event.hpp>

#include "fenwold_events_codec/trade/listing_address.hpp"
#include "fenwold_events_codec/wire.hpp"

// The receiving side of trade events: an event back into its envelope,
// refused with one precise error when its kind, content and tags disagree.
namespace fenwold_events_codec::trade::decode {

namespace envelope_parse_error {
struct InvalidKind {
  std::uint32_t kind = 0;
  friend bool operator==(const InvalidKind&, const InvalidKind&) = default;
};
// The JSON reader's cause is dropped on purpose.
struct InvalidJson {
  friend bool operator==(const InvalidJson&, const InvalidJson&) = default;
};
struct Envelope {
  fenwold_events::trade::FenwoldTradeEnvelopeError error;
  friend bool operator==(const Envelope&, const Envelope&) = default;
};
struct TypeKindMismatch {
  fenwold_events::trade::FenwoldTradeMessageType type;
  std::uint32_t kind = 0;  // The event's
  friend bool operator==(const TypeKindMismatch&,
                         const TypeKindMismatch&) = default;
};
struct MissingTag {
  std::string_view tag;  // A static tag name
  friend bool operator==(const MissingTag&, const MissingTag&) = default;
};
struct InvalidTag {
  std::string_view tag;  // A static tag name
  friend bool operator==(const InvalidTag&, const InvalidTag&) = default;
};
struct ListingAddrMismatch {
  friend bool operator==(const ListingAddrMismatch&,
                         const ListingAddrMismatch&) = default;
};
struct OrderIdMismatch {
  friend bool operator==(const OrderIdMismatch&,
                         const OrderIdMismatch&) = default;
};
struct ListingAddress {
  FenwoldTradeListingAddressError error;
  friend bool operator==(const ListingAddress&, const ListingAddress&) = default;
};
}  // namespace envelope_parse_error

// Why a received trade event was refused.
class FenwoldTradeEnvelopeParseError
    : public std::variant<envelope_parse_error::InvalidKind,
                          envelope_parse_error::InvalidJson,
                          envelope_parse_error::Envelope,
                          envelope_parse_error::TypeKindMismatch,
                          envelope_parse_error::MissingTag,
                          envelope_parse_error::InvalidTag,
                          envelope_parse_error::ListingAddrMismatch,
                          envelope_parse_error::OrderIdMismatch,
                          envelope_parse_error::ListingAddress> {
 public:
  using InvalidKind = envelope_parse_error::InvalidKind;
  using InvalidJson = envelope_parse_error::InvalidJson;
  using Envelope = envelope_parse_error::Envelope;
  using TypeKindMismatch = envelope_parse_error::TypeKindMismatch;
  using MissingTag = envelope_parse_error::MissingTag;
  using InvalidTag = envelope_parse_error::InvalidTag;
  using ListingAddrMismatch = envelope_parse_error::ListingAddrMismatch;
  using OrderIdMismatch = envelope_parse_error::OrderIdMismatch;
  using ListingAddress = envelope_parse_error::ListingAddress;
  using variant::variant;

  // "invalid trade event kind: {}", "invalid trade envelope json", the
  // envelope error's text, "trade envelope type {identifier} does not match
  // event kind {}", "missing required trade tag: {}", "invalid trade tag:
  // {}", "trade listing address tag does not match envelope", "trade order
  // id tag does not match envelope" or "invalid listing address format".
  std::string message() const;

  friend bool operator==(const FenwoldTradeEnvelopeParseError&,
                         const FenwoldTradeEnvelopeParseError&) = default;
};

// What a trade event's tags say beyond the envelope.
struct FenwoldTradeEventContext {
  std::string recipient_pubkey;  // First "p"
  std::optional<fenwold_events::FenwoldNostrEventPtr> listing_event;
  std::optional<std::string> root_event_id;  // First "e_root": the thread's opening event
  std::optional<std::string> prev_event_id;  // First "e_prev": the order's previous message

  friend bool operator==(const FenwoldTradeEventContext&,
                         const FenwoldTradeEventContext&) = default;
};

// The second element of the first tag named exactly `name` (empty tags
// skipped), unchanged: MissingTag when there is none, InvalidTag when it
// has no second element or a blank one. `name` must be a static text.
std::expected<std::string, FenwoldTradeEnvelopeParseError> required_tag_value(
    const wire::TagList& tags, std::string_view name);

// Reads "p" (required), "listing_event", "e_root" and "e_prev" in that
// order, refusing a malformed one as InvalidTag; then requires the tags
// `type` needs: MissingTag "listing_event", then "e_root", then "e_prev".
std::expected<FenwoldTradeEventContext, FenwoldTradeEnvelopeParseError>
trade_event_context_from_tags(fenwold_events::trade::FenwoldTradeMessageType type,
                              const wire::TagList& tags);

// A trade event read whole: its envelope and its tag context.
struct FenwoldTradeDecodedEvent {
  fenwold_events::trade::FenwoldTradeEnvelope<> envelope;
  FenwoldTradeEventContext context;
};

// The envelope of a trade event of `kind` with `tags` and `content`, checked
// as trade_envelope_from_event says, with the tag context those checks read.
std::expected<FenwoldTradeDecodedEvent, FenwoldTradeEnvelopeParseError> trade_event_decode(
    std::uint32_t kind, const wire::TagList& tags, std::string_view content);

// The envelope of a trade event, checked in this order: a trade kind; the
// content reads as an envelope; version 1, a listing address, an order id
// for an order-scoped type; the event kind is the type's; the first "a"
// tag equals the listing address byte for byte; the listing address
// parses; with an order id, the first "d" tag equals it; the tag context
// reads. The payload's alternative is not compared with the type.
std::expected<fenwold_events::trade::FenwoldTradeEnvelope<>,
              FenwoldTradeEnvelopeParseError>
trade_envelope_from_event(const fenwold_events::FenwoldNostrEvent& event);

}  // namespace fenwold_events_codec::trade::decode
