#pragma once

#include <string_view>
#include <vector>

#include <fenwold/platform/nostr/event.hpp>
#include <fenwold/platform/nostr/keys.hpp>
#include <fenwold_events/farm.hpp>
#include <fenwold_events/trade/listing_validation.hpp>
#include <fenwold_events_codec/trade/decode.hpp>

#include "ulvo/features/trade_listing/handlers/dvm/expected_requests.hpp"
#include "ulvo/features/trade_listing/handlers/dvm/relay_access.hpp"

// The single entry through which the worker acts on one received event,
// and the handlers of listing events and listing validation requests.
namespace ulvo::features::trade_listing::handlers::dvm {

// Checks a verified event and hands it to its handler: listing events
// (30402, 30403) to handle_listing_event; trade events not written by
// `keys` are read as envelopes whose kind, recipient tag (validation
// requests and results only), tags and listing address (kind 30402 or
// 30403) must agree, then routed by message type; an order request for an
// id in `expected` must be the expected one. Other kinds fail with
// EventKindNotSupported. Nothing here writes the state file.
DvmTask<void> handle_event(FenwoldNostrClient& client, state::TradeListingRuntime& runtime,
                           const fenwold::platform::nostr::Event& event,
                           const std::vector<fenwold::platform::nostr::Tag>& resolved_tags,
                           const fenwold::platform::nostr::Keys& keys,
                           const ExpectedOrderRequests& expected);

// Records a listing event that passes the listing rules for its address,
// once per event id; a refused one (InvalidEnvelopePayload with the rule's
// text) records nothing.
DvmTask<void> handle_listing_event(const fenwold::platform::nostr::Event& event,
                                   state::TradeListingRuntime& runtime);

// Finds the listing (by the request's pointer, else the newest event of
// the address), checks it and its farm, marks or clears the address's
// validation and answers once with the verdict (kind 6321). A failed fetch
// is answered but not recorded, so a repeated request is answered again.
DvmTask<void> handle_listing_validate_request(
    const fenwold::platform::nostr::Event& event,
    const fenwold_events::trade::FenwoldTradeListingValidateRequest& request,
    std::string listing_addr, FenwoldNostrClient& client, state::TradeListingRuntime& runtime);

// The farm's problems, in order: a seller profile (kind 0) tagged
// ["t", "fenwold:type:farm"], then a farm record (kind 30340) of the farm's
// d tag. A key that does not read gives both without any fetch; fetch
// failures count as missing.
boost::asio::awaitable<std::vector<fenwold_events::trade::FenwoldTradeListingValidationError>>
validate_farm_dependencies(FenwoldNostrClient& client, fenwold_events::farm::FenwoldFarmRef farm);

// True when some tag has at least two entries, the first `name` and the
// second `value`, byte for byte.
bool tag_has_value(const std::vector<fenwold::platform::nostr::Tag>& tags, std::string_view name,
                   std::string_view value);

TradeListingDvmError map_trade_envelope_parse_error(
    const fenwold_events_codec::trade::decode::FenwoldTradeEnvelopeParseError& error);

}  // namespace ulvo::features::trade_listing::handlers::dvm
