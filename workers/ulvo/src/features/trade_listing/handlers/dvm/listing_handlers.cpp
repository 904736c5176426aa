/*
 * Records incoming listings and answers requests to validate one. A listing event is checked
 * against the listing rules and stored under its address, once per event id. A validation request
 * is worked through in steps: find the listing, check its rules and address, check that the farm
 * behind it has a profile and a record, store the verdict in the state, then send the result. The
 * state is locked only for short stretches between the network waits, and a request is marked as
 * seen only after its answer was sent.
 */
#include <fenwold/platform/text/white_space.hpp>
#include <fenwold_nostr/parse.hpp>

#include "ulvo/features/trade_listing/handlers/dvm/dispatch.hpp"

namespace ulvo::features::trade_listing::handlers::dvm {

namespace nostr = fenwold::platform::nostr;
namespace trade = fenwold_events::trade;
using ValidationError = trade::FenwoldTradeListingValidationError;
using fenwold_nostr::error::FenwoldNostrError;

namespace {

constexpr nostr::Kind profile_kind = 0;
constexpr nostr::Kind farm_record_kind = 30340;

// The listing the request names, or the newest one of the address; a
// fetch that failed is the error to answer with at once.
struct FoundListing {
  // Both members empty means that the search worked but found no listing; the caller turns that
  // into a not-found error.
  std::optional<nostr::Event> event;
  std::optional<ValidationError> fetch_failure;
};

boost::asio::awaitable<FoundListing> find_listing(
    const trade::FenwoldTradeListingValidateRequest& request, const std::string& listing_addr,
    FenwoldNostrClient& client) {
  if (request.listing_event) {
    auto fetched = co_await fetch_event_by_id_io(client, request.listing_event->id);
    if (fetched) {
      co_return FoundListing{std::move(*fetched), std::nullopt};
    }
    // Tells a listing that does not exist from a fetch that went wrong: only a nostr error of kind
    // EventNotFound counts as the former, and every other error is reported as a failed fetch.
    const auto* nostr_failure = std::get_if<TradeListingDvmError::Nostr>(&fetched.error());
    const bool not_found = nostr_failure != nullptr &&
                           nostr_failure->error.kind() == FenwoldNostrError::Kind::EventNotFound;
    co_return FoundListing{
        std::nullopt,
        not_found ? ValidationError(ValidationError::ListingEventNotFound{listing_addr})
                  : ValidationError(ValidationError::ListingEventFetchFailed{listing_addr})};
  }
  auto newest = co_await fetch_listing_by_addr(client, listing_addr);
  if (!newest) {
    co_return FoundListing{std::nullopt, ValidationError::ListingEventFetchFailed{listing_addr}};
  }
  co_return FoundListing{std::move(*newest), std::nullopt};
}

// The errors of a found listing event, in order: the listing rules, the
// address, the farm.
boost::asio::awaitable<std::vector<ValidationError>> listing_errors(
    const nostr::Event& listing, const std::string& listing_addr, FenwoldNostrClient& client) {
  auto validated = validate_listing_event_io(listing);
  if (!validated) {
    co_return std::vector<ValidationError>(1, validated.error());
  }
  // A request may name an event by id that belongs to another address. Asked about address A with
  // the id of a listing at B, the answer is that no listing was found for A.
  if (validated->listing_addr != listing_addr) {
    co_return std::vector<ValidationError>(1, ValidationError::ListingEventNotFound{listing_addr});
  }
  // The farm is looked up only for a listing that passed both checks, so a result holds either one
  // error from above or those of the farm.
  co_return co_await validate_farm_dependencies(client, std::move(validated->farm));
}

}  // namespace

DvmTask<void> handle_listing_event(const nostr::Event& event, state::TradeListingRuntime& runtime) {
  const std::string id = event.id.to_hex();
  if (runtime.state->lock()->is_non_order_event_seen(id)) {
    co_return DvmResult<void>{};
  }
  auto listing = validate_listing_event_io(event);
  // A refused listing is not marked as seen, so the same event is checked again if it comes back.
  if (!listing) {
    co_return std::unexpected(
        TradeListingDvmError::InvalidEnvelopePayload{listing.error().message()});
  }
  // One lock covers both changes, so the listing and its seen mark enter the state together.
  auto state = runtime.state->lock();
  state->upsert_listing_event(listing->listing_addr, id, event.kind);
  state->mark_non_order_event_seen(id);
  co_return DvmResult<void>{};
}

DvmTask<void> handle_listing_validate_request(
    const nostr::Event& event,
    const trade::FenwoldTradeListingValidateRequest& request,
    std::string listing_addr,
    FenwoldNostrClient& client,
    state::TradeListingRuntime& runtime) {
  const std::string request_id = event.id.to_hex();
  // The lock taken in this condition is released when the condition ends, before the first
  // co_await.
  if (runtime.state->lock()->is_non_order_event_seen(request_id)) {
    co_return DvmResult<void>{};
  }
  FoundListing found = co_await find_listing(request, listing_addr, client);
  if (found.fetch_failure) {
    // A verdict stored earlier must not outlast a listing that can no longer be fetched. This path
    // returns without marking the request as seen, so a repeat of it is looked up again.
    runtime.state->lock()->clear_listing_validation(listing_addr);
    std::vector<ValidationError> only;
    only.push_back(std::move(*found.fetch_failure));
    co_return co_await send_validate_result(std::move(only), event, client,
                                            std::move(listing_addr));
  }
  std::vector<ValidationError> errors;
  if (found.event) {
    errors = co_await listing_errors(*found.event, listing_addr, client);
  } else {
    errors.emplace_back(ValidationError::ListingEventNotFound{listing_addr});
  }
  {
    // The block ends the lock before the result is sent, so it is not held while the coroutine is
    // suspended.
    auto state = runtime.state->lock();
    if (errors.empty()) {
      // found.event holds a value here, because an empty one has put an error into the list above.
      state->mark_listing_validated(listing_addr, found.event->id.to_hex());
    } else {
      state->clear_listing_validation(listing_addr);
    }
  }
  auto sent = co_await send_validate_result(std::move(errors), event, client, listing_addr);
  // A failed send leaves the request unmarked, so it can be answered when it arrives again; the
  // verdict stored above stays.
  if (!sent) {
    co_return sent;
  }
  runtime.state->lock()->mark_non_order_event_seen(request_id);
  co_return DvmResult<void>{};
}

boost::asio::awaitable<std::vector<ValidationError>> validate_farm_dependencies(
    FenwoldNostrClient& client, fenwold_events::farm::FenwoldFarmRef farm) {
  // The farm is taken by value, so its text lives in the coroutine frame and can still be read
  // after the fetches have suspended.
  const std::string_view pubkey_text = fenwold::platform::text::trim_white_space(farm.pubkey);
  const std::string_view d_tag = fenwold::platform::text::trim_white_space(farm.d_tag);
  const auto pubkey = fenwold_nostr::parse::fenwold_nostr_parse_pubkey(pubkey_text);
  // Without an author to filter by, neither the profile nor the record can be looked up, so both
  // are reported missing at once.
  if (!pubkey) {
    std::vector<ValidationError> both;
    both.emplace_back(ValidationError::MissingFarmProfile{});
    both.emplace_back(ValidationError::MissingFarmRecord{});
    co_return both;
  }
  std::vector<ValidationError> errors;
  nostr::Filter profile_filter;
  profile_filter.kinds = {profile_kind};
  profile_filter.authors = {*pubkey};
  auto profile =
      co_await fetch_latest_event_by_kind(client, std::move(profile_filter), profile_kind);
  // A failed fetch, no profile and a profile without the farm tag all give the same error. The
  // record is checked regardless, so one result can name both gaps.
  if (!profile || !*profile || !tag_has_value((*profile)->tags, "t", "fenwold:type:farm")) {
    errors.emplace_back(ValidationError::MissingFarmProfile{});
  }
  // An empty "d" value identifies no record, so the fetch is skipped.
  if (d_tag.empty()) {
    errors.emplace_back(ValidationError::MissingFarmRecord{});
    co_return errors;
  }
  nostr::Filter record_filter;
  record_filter.kinds = {farm_record_kind};
  record_filter.authors = {*pubkey};
  record_filter.tags['d'] = {std::string(d_tag)};
  auto record =
      co_await fetch_latest_event_by_kind(client, std::move(record_filter), farm_record_kind);
  if (!record || !*record) {
    errors.emplace_back(ValidationError::MissingFarmRecord{});
  }
  co_return errors;
}

}  // namespace ulvo::features::trade_listing::handlers::dvm
