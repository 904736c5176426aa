/*
 * Turns a Nostr event into an order workflow message. The event form passes its fields to
 * from_event_parts, which runs the trade decoder on kind, tags and content and then joins the
 * envelope and context with the event's id and author.
 */
#include "fenwold/platform/result/try.hpp"
#include "fenwold_trade/listing/projection.hpp"

namespace fenwold_trade::listing::projection {

namespace decode = fenwold_events_codec::trade::decode;

std::expected<FenwoldTradeOrderWorkflowMessage, decode::FenwoldTradeEnvelopeParseError>
FenwoldTradeOrderWorkflowMessage::from_event(const fenwold_events::FenwoldNostrEvent& event) {
  return from_event_parts(event.id, event.author, event.kind, event.tags, event.content);
}

std::expected<FenwoldTradeOrderWorkflowMessage, decode::FenwoldTradeEnvelopeParseError>
FenwoldTradeOrderWorkflowMessage::from_event_parts(std::string event_id, std::string author_pubkey,
                                                   std::uint32_t kind,
                                                   const fenwold_events_codec::wire::TagList& tags,
                                                   std::string_view content) {
  auto decoded = decode::trade_event_decode(kind, tags, content);
  // A decoder error leaves here unchanged, so decoded holds a value below. The id and author are
  // moved in without being checked.
  FENWOLD_TRY(decoded);
  return FenwoldTradeOrderWorkflowMessage{std::move(event_id), std::move(author_pubkey),
                                          std::move(decoded->envelope),
                                          std::move(decoded->context)};
}

}  // namespace fenwold_trade::listing::projection
