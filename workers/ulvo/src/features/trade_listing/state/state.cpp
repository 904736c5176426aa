/*
 * Looks up and updates the trade listing state: orders by id, listing events and validations by
 * address, the seen event ids and the newest event time. A lookup with an unknown key answers
 * false, null or nothing and adds no entry. An order's own fields, its seen event ids among them,
 * are reached through the pointer from get_order_mut.
 */
#include "ulvo/features/trade_listing/state/state.hpp"

#include <algorithm>

namespace ulvo::features::trade_listing::state {

void TradeListingState::insert_order(TradeOrderState order) {
  // The id is copied first, so the key does not depend on an order being moved in the same call.
  std::string key = order.order_id;
  orders.insert_or_assign(std::move(key), std::move(order));
}

bool TradeListingState::order_exists(std::string_view order_id) const {
  return orders.contains(std::string(order_id));
}

TradeOrderState* TradeListingState::get_order_mut(std::string_view order_id) {
  const auto found = orders.find(std::string(order_id));
  // Points at the map's own entry: edits change the state directly, and the pointer must not
  // outlive that entry.
  return found == orders.end() ? nullptr : &found->second;
}

bool TradeListingState::is_event_seen(std::string_view order_id,
                                      std::string_view event_id) const {
  const auto found = orders.find(std::string(order_id));
  return found != orders.end() && found->second.seen_event_ids.contains(std::string(event_id));
}

std::optional<std::string_view> TradeListingState::listing_event_id(
    std::string_view listing_addr) const {
  const auto found = listing_events.find(std::string(listing_addr));
  if (found == listing_events.end()) {
    return std::nullopt;
  }
  // A view of the stored text, which a later upsert for the same address replaces; copy it to keep
  // it longer.
  return std::string_view(found->second.event_id);
}

void TradeListingState::upsert_listing_event(std::string_view listing_addr,
                                             std::string_view event_id, std::uint32_t kind) {
  listing_events.insert_or_assign(std::string(listing_addr),
                                  ListingEventState{std::string(event_id), kind});
}

void TradeListingState::mark_listing_validated(std::string_view listing_addr,
                                               std::string_view event_id) {
  validated_listings.insert(std::string(listing_addr));
  validated_listing_events.insert_or_assign(std::string(listing_addr),
                                            ValidatedListingState{std::string(event_id)});
}

void TradeListingState::clear_listing_validation(std::string_view listing_addr) {
  validated_listings.erase(std::string(listing_addr));
  validated_listing_events.erase(std::string(listing_addr));
}

bool TradeListingState::is_non_order_event_seen(std::string_view event_id) const {
  return seen_non_order_event_ids.contains(std::string(event_id));
}

bool TradeListingState::mark_non_order_event_seen(std::string_view event_id) {
  // True only the first time an id is recorded, so one call can both test and mark.
  return seen_non_order_event_ids.insert(std::string(event_id)).second;
}

void TradeListingState::observe_event_created_at(std::uint32_t created_at) {
  // Never moves back: after 100, an event at 90 leaves 100. With no time yet, the event is
  // compared with itself and sets it.
  last_event_created_at = std::max(last_event_created_at.value_or(created_at), created_at);
}

}  // namespace ulvo::features::trade_listing::state
