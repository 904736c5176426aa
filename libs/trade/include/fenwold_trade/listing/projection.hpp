#pragma once

#include <expected>
#include <string>

#include <fenwold_events/trade/envelope.hpp>
#include <fenwold_events_codec/trade/decode.hpp>
#include <fenwold_events/nostr_event.hpp>

namespace fenwold_trade::listing::projection {

// One decoded trade event as the trade workflow consumes it.
struct FenwoldTradeOrderWorkflowMessage {
  std::string event_id;       // The event's id
  std::string author_pubkey;  // The sender's public key
  fenwold_events::trade::FenwoldTradeEnvelope<> envelope;
  fenwold_events_codec::trade::decode::FenwoldTradeEventContext context;

  // Decodes `event` with trade_envelope_from_event and reads its tag
  // context; either's error is returned unchanged.
  static std::expected<FenwoldTradeOrderWorkflowMessage,
                       fenwold_events_codec::trade::decode::FenwoldTradeEnvelopeParseError>
  from_event(const fenwold_events::FenwoldNostrEvent& event);

  friend bool operator==(const FenwoldTradeOrderWorkflowMessage&,
                         const FenwoldTradeOrderWorkflowMessage&) = default;
};

}  // namespace fenwold_trade::listing::projection
