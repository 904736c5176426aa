#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <fenwold_events/trade/order.hpp>

// What the worker has learned about listings and orders. Keys and set
// members are listing addresses, event ids (64 lower-case hexadecimal
// digits) and order ids, compared byte for byte.
namespace ulvo::features::trade_listing::state {

using TextSet = std::unordered_set<std::string>;
template <class T>
using TextMap = std::unordered_map<std::string, T>;

// The listing event recorded last for one listing address.
struct ListingEventState {
  std::string event_id;
  std::uint32_t kind = 0;  // The listing event's kind

  friend bool operator==(const ListingEventState&, const ListingEventState&) = default;
};

// The listing event that passed its latest validation request.
struct ValidatedListingState {
  std::string event_id;

  friend bool operator==(const ValidatedListingState&,
                         const ValidatedListingState&) = default;
};

// One order's workflow record.
struct TradeOrderState {
  std::string order_id;
  std::string listing_addr;
  std::string buyer_pubkey;   // As the order request's payload wrote it
  std::string seller_pubkey;  // As the order request's payload wrote it
  fenwold_events::trade::FenwoldTradeOrderStatus status =
      fenwold_events::trade::FenwoldTradeOrderStatus::Requested;
  std::optional<std::string> listing_snapshot_event_id;  // Listing event checked last
  std::optional<std::string> root_event_id;              // The order request
  std::optional<std::string> last_event_id;              // Latest accepted message
  TextSet seen_event_ids;                                 // Every accepted message

  friend bool operator==(const TradeOrderState&, const TradeOrderState&) = default;
};

// The worker's whole state. Nothing here removes a seen id, an order or a
// listing event; only validation marks are ever cleared. None of the
// operations fails; each copies what it stores.
struct TradeListingState {
  TextSet validated_listings;
  TextMap<ValidatedListingState> validated_listing_events;
  TextMap<ListingEventState> listing_events;
  TextSet seen_non_order_event_ids;  // Listing events and validation requests
  TextMap<TradeOrderState> orders;   // Keyed by order id
  std::optional<std::uint32_t> last_event_created_at;  // Unix seconds, the largest recorded

  // Stores `order` under its order id, replacing any record there.
  void insert_order(TradeOrderState order);
  bool order_exists(std::string_view order_id) const;
  TradeOrderState* get_order_mut(std::string_view order_id);
  // False for an order that is not known.
  bool is_event_seen(std::string_view order_id, std::string_view event_id) const;

  // The event id recorded for the address, valid until the next change.
  std::optional<std::string_view> listing_event_id(std::string_view listing_addr) const;
  void upsert_listing_event(std::string_view listing_addr, std::string_view event_id,
                            std::uint32_t kind);

  void mark_listing_validated(std::string_view listing_addr, std::string_view event_id);
  // Removes both validation marks; the recorded listing event stays.
  void clear_listing_validation(std::string_view listing_addr);

  bool is_non_order_event_seen(std::string_view event_id) const;
  // True when the id was new.
  bool mark_non_order_event_seen(std::string_view event_id);

  // Keeps the larger of the stored and the given time.
  void observe_event_created_at(std::uint32_t created_at);

  friend bool operator==(const TradeListingState&, const TradeListingState&) = default;
};

// The state file's root.
struct PersistedTradeListingState {
  std::uint32_t version = 1;  // Only 1 is written or accepted
  TradeListingState state;
};

inline constexpr std::uint32_t state_file_version = 1;

}  // namespace ulvo::features::trade_listing::state
