/*
 * Turns trade envelopes into compact JSON text and back by calling the shared JSON library with
 * the envelope type. Reading reports failure as a ReadError in the returned std::expected, which
 * callers must check before using the envelope.
 */
#include <fenwold/platform/json/json.hpp>

#include "fenwold_events/trade/envelope_json.hpp"

namespace fenwold_events::trade {

std::string trade_envelope_to_json(const FenwoldTradeEnvelope<>& envelope) {
  return fenwold::platform::json::to_json_compact(envelope);
}

std::expected<FenwoldTradeEnvelope<>, fenwold::platform::json::ReadError>
trade_envelope_from_json(std::string_view text) {
  return fenwold::platform::json::from_json<FenwoldTradeEnvelope<>>(text);
}

std::expected<FenwoldTradeRawEnvelope, fenwold::platform::json::ReadError>
trade_raw_envelope_from_json(std::string_view text) {
  return fenwold::platform::json::from_json<FenwoldTradeRawEnvelope>(text);
}

}  // namespace fenwold_events::trade
