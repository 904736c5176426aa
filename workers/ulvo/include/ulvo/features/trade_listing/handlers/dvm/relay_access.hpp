#pragma once

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <fenwold/platform/nostr/event.hpp>
#include <fenwold/platform/nostr/event_builder.hpp>
#include <fenwold/platform/nostr/filter.hpp>
#include <fenwold_events/farm.hpp>
#include <fenwold_events/trade/listing_validation_error.hpp>
#include <fenwold_nostr/client.hpp>
#include <fenwold_trade/listing/projection.hpp>

#include "ulvo/features/trade_listing/handlers/dvm/error.hpp"
#include "ulvo/features/trade_listing/state/runtime.hpp"

// The only ways the handlers read from and write to the relays. Every event
// handed back was verified (id and signature) by the relay pool.
namespace ulvo::features::trade_listing::handlers::dvm {

using fenwold_nostr::client::FenwoldNostrClient;

template <class T>
using DvmTask = boost::asio::awaitable<DvmResult<T>>;

// Every fetch of the worker waits at most this long.
inline constexpr std::chrono::seconds fetch_timeout{10};

// The stored events matching `filter`, newest first and equal times by
// ascending id; a time-out shortens the list. The client's failure is
// Nostr.
DvmTask<std::vector<fenwold::platform::nostr::Event>> fetch_events_io(
    FenwoldNostrClient& client, fenwold::platform::nostr::Filter filter,
    std::chrono::steady_clock::duration timeout);

// The event with this id (hexadecimal, NIP-19 or NIP-21 text); Nostr with
// EventError for a text that is no id, EventNotFound when no relay has it.
DvmTask<fenwold::platform::nostr::Event> fetch_event_by_id_io(FenwoldNostrClient& client,
                                                              std::string id);

// Of the events matching `filter`, the newest of kind `kind`: the greatest
// created_at, and among equal times the greatest id. None when there is no
// event of that kind.
DvmTask<std::optional<fenwold::platform::nostr::Event>> fetch_latest_event_by_kind(
    FenwoldNostrClient& client, fenwold::platform::nostr::Filter filter,
    fenwold::platform::nostr::Kind kind);

// The newest event of a listing address "{kind}:{pubkey}:{d tag}" (the key
// in npub or hexadecimal form). InvalidListingAddress, before any fetch, for
// an address that does not parse, a key that does not read, or a kind above
// 65535.
DvmTask<std::optional<fenwold::platform::nostr::Event>> fetch_listing_by_addr(
    FenwoldNostrClient& client, std::string listing_addr);

// What the handlers keep of a listing that passed the trade listing rules:
// its address text (kind, author in lower-case hexadecimal, d tag) and its
// farm.
struct ValidatedListingRef {
  std::string listing_addr;
  fenwold_events::farm::FenwoldFarmRef farm;
};

std::expected<ValidatedListingRef, fenwold_events::trade::FenwoldTradeListingValidationError>
validate_listing_event_io(const fenwold::platform::nostr::Event& event);

// Makes sure the listing event the message points to ("listing_event") is
// a valid listing of the envelope's address, and records it for that
// address; a pointer already recorded for the address is taken as it is,
// without asking a relay. Gives the pointer's id text as written. Failures:
// MissingRequiredTag "listing_event", the fetch's error,
// InvalidEnvelopePayload with the listing rule's text, or
// InvalidOrderRequestPayload for a listing of another address. The state
// lock is never held across the fetch; the file is not written.
DvmTask<std::string> ensure_listing_snapshot(
    const fenwold_trade::listing::projection::FenwoldTradeOrderWorkflowMessage& message,
    FenwoldNostrClient& client, state::TradeListingRuntime& runtime);

// Signs the template with the worker's key and sends it. Relays refusing
// it are not failures; nothing is retried.
DvmTask<void> send_event_io(FenwoldNostrClient& client,
                            fenwold::platform::nostr::EventBuilder builder);

// Answers a listing validation request (kind 6321, tags "p" the request's
// author and "a" the address): valid exactly when `errors` is empty.
DvmTask<void> send_validate_result(
    std::vector<fenwold_events::trade::FenwoldTradeListingValidationError> errors,
    const fenwold::platform::nostr::Event& request, FenwoldNostrClient& client,
    std::string listing_addr);

}  // namespace ulvo::features::trade_listing::handlers::dvm
