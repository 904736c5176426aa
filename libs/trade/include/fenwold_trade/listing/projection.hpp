#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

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

  // Decodes `event` as trade_envelope_from_event does, with the tag context
  // its checks read; the decoder's error is returned unchanged.
  static std::expected<FenwoldTradeOrderWorkflowMessage,
                       fenwold_events_codec::trade::decode::FenwoldTradeEnvelopeParseError>
  from_event(const fenwold_events::FenwoldNostrEvent& event);

  // The same for an event given by its parts, the id and the key as
  // hexadecimal texts, for a caller that holds the event in another form.
  static std::expected<FenwoldTradeOrderWorkflowMessage,
                       fenwold_events_codec::trade::decode::FenwoldTradeEnvelopeParseError>
  from_event_parts(std::string event_id, std::string author_pubkey, std::uint32_t kind,
                   const fenwold_events_codec::wire::TagList& tags, std::string_view content);

  friend bool operator==(const FenwoldTradeOrderWorkflowMessage&,
                         const FenwoldTradeOrderWorkflowMessage&) = default;
};

}  // namespace fenwold_trade::listing::projection
