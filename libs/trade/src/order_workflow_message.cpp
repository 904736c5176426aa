#include "fenwold/platform/result/try.hpp"
#include "fenwold_trade/listing/projection.hpp"

namespace fenwold_trade::listing::projection {

namespace decode = fenwold_events_codec::trade::decode;

std::expected<FenwoldTradeOrderWorkflowMessage, decode::FenwoldTradeEnvelopeParseError>
FenwoldTradeOrderWorkflowMessage::from_event(const fenwold_events::FenwoldNostrEvent& event) {
  auto envelope = decode::trade_envelope_from_event(event);
  FENWOLD_TRY(envelope);
  auto context = decode::trade_event_context_from_tags(envelope->type, event.tags);
  FENWOLD_TRY(context);
  return FenwoldTradeOrderWorkflowMessage{event.id, event.author, std::move(*envelope),
                                          std::move(*context)};
}

}  // namespace fenwold_trade::listing::projection
