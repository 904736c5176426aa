/*
 * Takes one event, decides whether it is acceptable and hands it to the handler for its kind and
 * type, or returns the error that says why it was refused. Listing events branch off first and
 * skip the trade checks. A trade event must decode into a workflow message, carry a payload of its
 * own type and name a listing address before a handler runs; validation messages must also be
 * addressed to the given keys. When decoding fails, the content is read again more loosely, so
 * that the refusals keep a fixed order. The client and the runtime are only passed through.
 */
#include "ulvo/features/trade_listing/handlers/dvm/dispatch.hpp"

#include <algorithm>

#include <fenwold_events/trade/envelope_json.hpp>
#include <fenwold_events/trade/kinds.hpp>

#include "ulvo/features/trade_listing/handlers/dvm/order_handlers.hpp"

namespace ulvo::features::trade_listing::handlers::dvm {

namespace nostr = fenwold::platform::nostr;
namespace trade = fenwold_events::trade;
namespace decode = fenwold_events_codec::trade::decode;
using Type = trade::FenwoldTradeMessageType;
using fenwold_trade::listing::projection::FenwoldTradeOrderWorkflowMessage;

namespace {

template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};

bool is_listing_kind(std::uint32_t kind) { return kind == 30402 || kind == 30403; }

// Only these two types need a "p" tag naming the worker; order messages are not held to that in
// this dispatch.
bool is_listing_validation(Type type) {
  return type == Type::ListingValidateRequest || type == Type::ListingValidateResult;
}

bool addressed_to(const nostr::Event& event, const nostr::Keys& keys) {
  return tag_has_value(event.tags, "p", keys.public_key().to_hex());
}

// Why a trade event that does not decode is refused. The content read with
// its payload left unread decides first: a content that is no envelope, a
// type of another kind, a validation message not addressed to `keys`; only
// then the decoder's own error.
TradeListingDvmError refusal_of_undecoded(const nostr::Event& event,
                                          const decode::FenwoldTradeEnvelopeParseError& error,
                                          const nostr::Keys& keys) {
  const auto raw = trade::trade_raw_envelope_from_json(event.content);
  if (!raw) {
    return TradeListingDvmError::InvalidEnvelopePayload{raw.error().message()};
  }
  // Compared before any tag is looked at: a content whose type belongs to another kind is refused
  // as a "kind" mismatch even when its tags are wrong too.
  if (event.kind != trade::kind(raw->type)) {
    return TradeListingDvmError::TagMismatch{"kind"};
  }
  if (is_listing_validation(raw->type) && !addressed_to(event, keys)) {
    return TradeListingDvmError::MissingRecipientTag{};
  }
  return map_trade_envelope_parse_error(error);
}

}  // namespace

bool tag_has_value(const std::vector<nostr::Tag>& tags, std::string_view name,
                   std::string_view value) {
  // The size is tested first because a tag may hold a name alone. Only the value right after the
  // name counts: a tag "p", X, Y matches X but not Y.
  return std::ranges::any_of(tags, [&](const nostr::Tag& tag) {
    return tag.size() >= 2 && tag[0] == name && tag[1] == value;
  });
}

TradeListingDvmError map_trade_envelope_parse_error(
    const decode::FenwoldTradeEnvelopeParseError& error) {
  using E = decode::FenwoldTradeEnvelopeParseError;
  using Dvm = TradeListingDvmError;
  // There is no catch-all handler, so an alternative added to the parse error fails to compile
  // until it is mapped here. The cast hands std::visit the variant the error type derives from.
  return std::visit(
      Overloaded{
          [](const E::InvalidKind&) -> Dvm { return Dvm::EventKindNotSupported{}; },
          [&](const E::InvalidJson&) -> Dvm {
            // The text comes from the whole error, not from the alternative, which is why this
            // lambda captures.
            return Dvm::InvalidEnvelopePayload{error.message()};
          },
          [](const E::Envelope& e) -> Dvm { return Dvm::InvalidEnvelope{e.error}; },
          [](const E::TypeKindMismatch&) -> Dvm { return Dvm::TagMismatch{"kind"}; },
          [](const E::MissingTag& e) -> Dvm { return Dvm::MissingRequiredTag{e.tag}; },
          [&](const E::InvalidTag&) -> Dvm { return Dvm::InvalidEnvelopePayload{error.message()}; },
          [](const E::ListingAddrMismatch&) -> Dvm { return Dvm::TagMismatch{"a"}; },
          [](const E::OrderIdMismatch&) -> Dvm { return Dvm::TagMismatch{"d"}; },
          [](const E::ListingAddress&) -> Dvm { return Dvm::InvalidListingAddress{}; },
      },
      static_cast<const E::variant&>(error));
}

DvmTask<void> handle_event(FenwoldNostrClient& client, state::TradeListingRuntime& runtime,
                           const nostr::Event& event,
                           [[maybe_unused]] const std::vector<nostr::Tag>& resolved_tags,
                           const nostr::Keys& keys, const ExpectedOrderRequests& expected) {
  if (!is_listing_kind(event.kind) && !fenwold_events::kinds::is_trade_kind(event.kind)) {
    co_return std::unexpected(TradeListingDvmError::EventKindNotSupported{});
  }
  if (is_listing_kind(event.kind)) {
    co_return co_await handle_listing_event(event, runtime);
  }
  // The worker's own trade messages count as handled without being decoded. Listing events have
  // already returned above, so one signed with the same key is still recorded.
  if (event.pubkey == keys.public_key()) {
    co_return DvmResult<void>{};
  }
  // An event that decodes whole is read once; the checks that come before
  // the decoder's in the order of refusals are only run again, on the
  // content read loosely, for one that does not.
  auto message = FenwoldTradeOrderWorkflowMessage::from_event_parts(
      event.id.to_hex(), event.pubkey.to_hex(), event.kind, event.tags, event.content);
  if (!message) {
    co_return std::unexpected(refusal_of_undecoded(event, message.error(), keys));
  }
  // The same test as in refusal_of_undecoded, here for a message that did decode; it stays ahead
  // of the payload and address checks so that both paths refuse in the same order.
  if (is_listing_validation(message->envelope.type) && !addressed_to(event, keys)) {
    co_return std::unexpected(TradeListingDvmError::MissingRecipientTag{});
  }
  const trade::FenwoldTradeEnvelope<>& envelope = message->envelope;
  // Must come before the switch: std::get there throws when the payload holds another alternative
  // than the type announces.
  if (envelope.payload.message_type() != envelope.type) {
    co_return std::unexpected(TradeListingDvmError::InvalidEnvelopePayload{
        "trade envelope payload does not match message type"});
  }
  // Parsing alone is not enough: an address that is well formed but of kind 30340, say, is
  // refused, since only 30402 and 30403 are listings.
  const auto address = decode::FenwoldTradeListingAddress::parse(envelope.listing_addr);
  if (!address || !is_listing_kind(address->kind)) {
    co_return std::unexpected(TradeListingDvmError::InvalidListingAddress{});
  }

  switch (envelope.type) {
    case Type::ListingValidateRequest:
      co_return co_await handle_listing_validate_request(
          event, std::get<trade::index_of(Type::ListingValidateRequest)>(envelope.payload),
          envelope.listing_addr, client, runtime);
    // A result from another key needs no action, but it has passed every check above, so a
    // malformed one is still refused.
    case Type::ListingValidateResult:
      co_return DvmResult<void>{};
    case Type::OrderRequest:
      co_return co_await handle_order_request(*message, *address, client, runtime, expected);
    // Every type without a case of its own ends up here, including one added to the enumeration
    // later.
    default:
      co_return co_await handle_order_message(*message, *address, client, runtime);
  }
}

}  // namespace ulvo::features::trade_listing::handlers::dvm
