/*
 * Wraps the relay calls of the trade listing handlers and turns their failures into
 * TradeListingDvmError. The fetch functions build on one another: an address becomes a filter, the
 * filter a list of events, and the list its newest event of the wanted kind.
 * ensure_listing_snapshot fetches and validates the listing event a message points to, unless the
 * shared state already records that event for the address. It takes the state lock briefly before
 * and after the fetch, not across it. The send functions build an event and publish it.
 */
#include "fenwold/platform/result/try.hpp"
#include "ulvo/features/trade_listing/handlers/dvm/relay_access.hpp"

#include <fenwold_events/trade/payload.hpp>
#include <fenwold_events_codec/trade/encode.hpp>
#include <fenwold_events_codec/trade/listing_address.hpp>
#include <fenwold_nostr/event_convert.hpp>
#include <fenwold_nostr/events.hpp>
#include <fenwold_nostr/parse.hpp>
#include <fenwold_trade/listing/validation.hpp>

namespace ulvo::features::trade_listing::handlers::dvm {

namespace nostr = fenwold::platform::nostr;
namespace trade = fenwold_events::trade;
using fenwold_events_codec::trade::decode::FenwoldTradeListingAddress;

namespace {

// Nostr event kinds run from 0 to 65535.
constexpr std::uint32_t largest_kind = 65535;

TradeListingDvmError nostr_error(fenwold_nostr::error::FenwoldNostrError error) {
  return TradeListingDvmError::Nostr{std::move(error)};
}

// The pick among `events` (newest first): the greatest created_at; an equal
// time replaces the pick, so the greatest id wins among equals.
std::optional<nostr::Event> newest_of_kind(std::vector<nostr::Event> events, nostr::Kind kind) {
  // Stays empty for an empty list or one without the wanted kind. With times 20, 20 and 10, the
  // second event replaces the first and the third is passed over.
  std::optional<nostr::Event> pick;
  for (nostr::Event& event : events) {
    // The kind is checked again here, so the pick does not depend on relays having honoured the
    // filter.
    if (event.kind != kind) {
      continue;
    }
    if (!pick || event.created_at >= pick->created_at) {
      pick = std::move(event);
    }
  }
  return pick;
}

}  // namespace

DvmTask<std::vector<nostr::Event>> fetch_events_io(FenwoldNostrClient& client,
                                                   nostr::Filter filter,
                                                   std::chrono::steady_clock::duration timeout) {
  auto events = co_await client.fetch_events(std::move(filter), timeout);
  if (!events) {
    co_return std::unexpected(nostr_error(std::move(events).error()));
  }
  co_return std::move(*events);
}

DvmTask<nostr::Event> fetch_event_by_id_io(FenwoldNostrClient& client, std::string id) {
  auto event =
      co_await fenwold_nostr::client::fenwold_nostr_fetch_event_by_id(client, std::move(id));
  if (!event) {
    co_return std::unexpected(nostr_error(std::move(event).error()));
  }
  co_return std::move(*event);
}

// Finding no event is a success with an empty optional; only a failed fetch is an error, and
// callers must tell the two apart.
DvmTask<std::optional<nostr::Event>> fetch_latest_event_by_kind(FenwoldNostrClient& client,
                                                                nostr::Filter filter,
                                                                nostr::Kind kind) {
  auto events = co_await fetch_events_io(client, std::move(filter), fetch_timeout);
  if (!events) {
    co_return std::unexpected(std::move(events).error());
  }
  co_return newest_of_kind(std::move(*events), kind);
}

DvmTask<std::optional<nostr::Event>> fetch_listing_by_addr(FenwoldNostrClient& client,
                                                           std::string listing_addr) {
  const auto address = FenwoldTradeListingAddress::parse(listing_addr);
  if (!address) {
    co_return std::unexpected(TradeListingDvmError::InvalidListingAddress{});
  }
  const auto seller = fenwold_nostr::parse::fenwold_nostr_parse_pubkey(address->seller_pubkey);
  // A kind such as 65536 is refused here, before the cast below. An unreadable address, a bad
  // seller key and a kind out of range all give the same error.
  if (!seller || address->kind > largest_kind) {
    co_return std::unexpected(TradeListingDvmError::InvalidListingAddress{});
  }
  const auto kind = static_cast<nostr::Kind>(address->kind);
  nostr::Filter filter;
  filter.kinds = {kind};
  filter.authors = {*seller};
  // For addressable events, kind, author and d tag together name one listing, of which relays may
  // still return several revisions; the newest is taken.
  filter.tags['d'] = {address->d_tag};
  co_return co_await fetch_latest_event_by_kind(client, std::move(filter), kind);
}

std::expected<ValidatedListingRef, trade::FenwoldTradeListingValidationError>
validate_listing_event_io(const nostr::Event& event) {
  auto listing = fenwold_trade::listing::validation::validate_listing_event(
      fenwold_nostr::event_convert::fenwold_event_from_nostr(event));
  FENWOLD_TRY(listing);
  return ValidatedListingRef{std::move(listing->listing_addr), std::move(listing->listing.farm)};
}

// The message is held by reference across suspensions, so the caller must keep it alive until the
// task ends. The result is the id of the listing event, not its content.
DvmTask<std::string> ensure_listing_snapshot(
    const fenwold_trade::listing::projection::FenwoldTradeOrderWorkflowMessage& message,
    FenwoldNostrClient& client, state::TradeListingRuntime& runtime) {
  if (!message.context.listing_event) {
    co_return std::unexpected(TradeListingDvmError::MissingRequiredTag{"listing_event"});
  }
  const std::string pointer_id = message.context.listing_event->id;
  const std::string& listing_addr = message.envelope.listing_addr;
  {
    // This block ends the lock before the fetch below. When the state already records this very
    // event for the address, the relay is not asked and the listing is not validated again.
    auto state = runtime.state->lock();
    if (state->listing_event_id(listing_addr) == pointer_id) {
      co_return pointer_id;
    }
  }
  auto event = co_await fetch_event_by_id_io(client, pointer_id);
  if (!event) {
    co_return std::unexpected(std::move(event).error());
  }
  auto listing = validate_listing_event_io(*event);
  if (!listing) {
    co_return std::unexpected(
        TradeListingDvmError::InvalidEnvelopePayload{listing.error().message()});
  }
  // A valid listing is not enough: the event must belong to the address in the envelope, or a
  // message could attach another listing's event to this order.
  if (listing->listing_addr != listing_addr) {
    co_return std::unexpected(TradeListingDvmError::InvalidOrderRequestPayload{});
  }
  // Reached only after every check, so a refused event is never recorded. The lock is taken anew
  // and dropped at the end of this statement.
  runtime.state->lock()->upsert_listing_event(listing_addr, pointer_id, event->kind);
  co_return pointer_id;
}

DvmTask<void> send_event_io(FenwoldNostrClient& client, nostr::EventBuilder builder) {
  auto sent = co_await fenwold_nostr::client::fenwold_nostr_send_event(client, std::move(builder));
  if (!sent) {
    co_return std::unexpected(nostr_error(std::move(sent).error()));
  }
  co_return DvmResult<void>{};
}

DvmTask<void> send_validate_result(std::vector<trade::FenwoldTradeListingValidationError> errors,
                                   const nostr::Event& request, FenwoldNostrClient& client,
                                   std::string listing_addr) {
  // Read before the list is moved into the payload; an empty list is what makes the result valid.
  const bool valid = errors.empty();
  const auto payload = trade::make_payload<trade::FenwoldTradeMessageType::ListingValidateResult>(
      trade::FenwoldTradeListingValidateResult{valid, std::move(errors)});
  auto parts = fenwold_events_codec::trade::encode::trade_envelope_event_build(
      request.pubkey.to_hex(), trade::FenwoldTradeMessageType::ListingValidateResult,
      listing_addr, std::nullopt, std::nullopt, std::nullopt, std::nullopt, payload);
  // When the envelope cannot be encoded, the task ends here and no result is sent.
  if (!parts) {
    co_return std::unexpected(
        TradeListingDvmError::InvalidEnvelopePayload{parts.error().message()});
  }
  co_return co_await send_event_io(client,
                                   fenwold_nostr::events::fenwold_nostr_build_event(
                                       parts->kind, std::move(parts->content), parts->tags));
}

}  // namespace ulvo::features::trade_listing::handlers::dvm
