/*
 * Turns a received event back into a trade envelope plus the references its tags carry. Decoding
 * settles the kind and the JSON content first, then holds the tags against the envelope, and last
 * gathers recipient, listing event and chain ids into a context. The envelope is the point of
 * comparison: tags must repeat its listing address and, where it has one, its order id. The first
 * failed step ends the decode, so the order of steps decides which error a caller sees.
 */
#include "fenwold_events_codec/trade/decode.hpp"

#include <fenwold/platform/text/white_space.hpp>
#include <fenwold_events/trade/envelope_json.hpp>
#include <fenwold_events/trade/kinds.hpp>

#include "fenwold/platform/result/try.hpp"
#include "fenwold_events_codec/trade/references.hpp"
#include "fenwold_events_codec/trade/tags.hpp"
#include "fenwold_events_codec/wire.hpp"

namespace fenwold_events_codec::trade::decode {

namespace {

using fenwold::platform::text::is_blank;
using fenwold_events::trade::FenwoldTradeMessageType;
using Error = FenwoldTradeEnvelopeParseError;

// An optional tag that, when present, must hold a non-blank value.
std::expected<std::optional<std::string>, Error> optional_tag_value(
    const wire::TagList& tags, std::string_view name) {
  const wire::Tag* tag = wire::first_tag_named(tags, name);
  if (tag == nullptr) {
    return std::nullopt;
  }
  // Size is tested before index 1 is read, since a tag may hold just its name. Both ["e_root"] and
  // ["e_root", " "] give InvalidTag, and a later well-formed tag of the same name does not rescue
  // them.
  if (tag->size() < 2 || is_blank((*tag)[1])) {
    return std::unexpected(Error(Error::InvalidTag{name}));
  }
  return (*tag)[1];
}

// Applies the reference rule of the message type to a filled context. With event_chain set, both
// ids are needed; the root is tested first, so when both are absent the error names e_root.
// References that the rule does not ask for are accepted.
std::expected<void, Error> require_tags_of_type(
    FenwoldTradeMessageType type, const FenwoldTradeEventContext& context) {
  const references::TradeReferenceRule rule = references::reference_rule(type);
  if (rule.listing_event && !context.listing_event) {
    return std::unexpected(Error(Error::MissingTag{"listing_event"}));
  }
  if (rule.event_chain && !context.root_event_id) {
    return std::unexpected(Error(Error::MissingTag{"e_root"}));
  }
  if (rule.event_chain && !context.prev_event_id) {
    return std::unexpected(Error(Error::MissingTag{"e_prev"}));
  }
  return {};
}

// The "a" tag and the address it repeats.
std::expected<void, Error> check_listing_address(
    const wire::TagList& tags, const std::string& listing_addr) {
  auto tagged = required_tag_value(tags, "a");
  FENWOLD_TRY(tagged);
  // The comparison is exact, so a trailing space in the tag is a mismatch.
  if (*tagged != listing_addr) {
    return std::unexpected(Error(Error::ListingAddrMismatch{}));
  }
  // The two texts are equal by now, so parsing one of them settles the format of both.
  if (auto parsed = FenwoldTradeListingAddress::parse(listing_addr); !parsed) {
    return std::unexpected(Error(Error::ListingAddress{parsed.error()}));
  }
  return {};
}

// Without an order id the "d" tags are not looked at.
std::expected<void, Error> check_order_id(
    const wire::TagList& tags, const std::optional<std::string>& order_id) {
  if (!order_id) {
    return {};
  }
  // An order id in the envelope makes the "d" tag mandatory: its absence is MissingTag, a
  // different value OrderIdMismatch.
  auto tagged = required_tag_value(tags, "d");
  FENWOLD_TRY(tagged);
  if (*tagged != *order_id) {
    return std::unexpected(Error(Error::OrderIdMismatch{}));
  }
  return {};
}

}  // namespace

// Unlike optional_tag_value, treats an absent tag as an error. The value is returned as a copy, so
// it does not depend on the tag list staying alive.
std::expected<std::string, Error> required_tag_value(const wire::TagList& tags,
                                                     std::string_view name) {
  const wire::Tag* tag = wire::first_tag_named(tags, name);
  if (tag == nullptr) {
    return std::unexpected(Error(Error::MissingTag{name}));
  }
  if (tag->size() < 2 || is_blank((*tag)[1])) {
    return std::unexpected(Error(Error::InvalidTag{name}));
  }
  return (*tag)[1];
}

std::expected<FenwoldTradeEventContext, Error> trade_event_context_from_tags(
    FenwoldTradeMessageType type, const wire::TagList& tags) {
  FenwoldTradeEventContext context;
  auto recipient = required_tag_value(tags, "p");
  FENWOLD_TRY(recipient);
  context.recipient_pubkey = std::move(*recipient);

  // An absent tag comes back as an empty optional, not as an error. The parser's own error type is
  // replaced by InvalidTag here.
  auto listing_event = tags::parse_event_ptr_tag(tags, "listing_event");
  if (!listing_event) {
    return std::unexpected(Error(Error::InvalidTag{"listing_event"}));
  }
  context.listing_event = std::move(*listing_event);

  auto root = optional_tag_value(tags, "e_root");
  FENWOLD_TRY(root);
  context.root_event_id = std::move(*root);

  auto prev = optional_tag_value(tags, "e_prev");
  FENWOLD_TRY(prev);
  context.prev_event_id = std::move(*prev);

  // Runs after the tags are read, so a malformed tag is reported ahead of a missing one: a blank
  // e_prev gives InvalidTag even when a required listing_event is absent.
  FENWOLD_TRY(require_tags_of_type(type, context));
  return context;
}

std::expected<FenwoldTradeDecodedEvent, Error> trade_event_decode(std::uint32_t kind,
                                                                  const wire::TagList& tags,
                                                                  std::string_view content) {
  if (!fenwold_events::kinds::is_trade_kind(kind)) {
    return std::unexpected(Error(Error::InvalidKind{kind}));
  }
  auto envelope = fenwold_events::trade::trade_envelope_from_json(content);
  if (!envelope) {
    return std::unexpected(Error(Error::InvalidJson{}));
  }
  if (auto formed = fenwold_events::trade::check_envelope_well_formed(*envelope);
      !formed) {
    return std::unexpected(Error(Error::Envelope{formed.error()}));
  }
  // The kind passed the first test as some trade kind, but it must also be the one belonging to
  // the envelope's message type.
  if (kind != fenwold_events::trade::kind(envelope->type)) {
    return std::unexpected(Error(Error::TypeKindMismatch{envelope->type, kind}));
  }
  if (auto addressed = check_listing_address(tags, envelope->listing_addr); !addressed) {
    return std::unexpected(std::move(addressed).error());
  }
  FENWOLD_TRY(check_order_id(tags, envelope->order_id));
  auto context = trade_event_context_from_tags(envelope->type, tags);
  FENWOLD_TRY(context);
  // Both parts are moved out last, because the checks above still read the envelope.
  return FenwoldTradeDecodedEvent{std::move(*envelope), std::move(*context)};
}

// Drops the context from the result, yet its tags are still checked: an event lacking a reference
// its type requires fails here too.
std::expected<fenwold_events::trade::FenwoldTradeEnvelope<>, Error>
trade_envelope_from_event(const fenwold_events::FenwoldNostrEvent& event) {
  auto decoded = trade_event_decode(event.kind, event.tags, event.content);
  FENWOLD_TRY(decoded);
  return std::move(decoded->envelope);
}

}  // namespace fenwold_events_codec::trade::decode
