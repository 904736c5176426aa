#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <fenwold/platform/json/read_error.hpp>

#include "fenwold_events/trade/envelope.hpp"

namespace fenwold_events::trade {

// The envelope as compact JSON, the content of a trade event. Keys in the
// order version, domain, type, order_id (null when absent), listing_addr,
// payload ({"kind":..,"amount":..}).
std::string trade_envelope_to_json(const FenwoldTradeEnvelope<>& envelope);

// Reads an envelope from JSON text holding exactly one value (white space
// around it allowed). Neither the well-formedness rules nor the agreement
// of the payload's kind with "type" are tested. The error's message ends
// " at line {} column {}".
std::expected<FenwoldTradeEnvelope<>, fenwold::platform::json::ReadError>
trade_envelope_from_json(std::string_view text);

// The same with the payload kept as the JSON value it was.
std::expected<FenwoldTradeRawEnvelope, fenwold::platform::json::ReadError>
trade_raw_envelope_from_json(std::string_view text);

}  // namespace fenwold_events::trade
