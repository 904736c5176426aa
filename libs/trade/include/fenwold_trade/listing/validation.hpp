#pragma once

#include <expected>
#include <string>

#include <fenwold_core/decimal.hpp>
#include <fenwold_core/money.hpp>
#include <fenwold_core/quantity.hpp>
#include <fenwold_core/unit.hpp>
#include <fenwold_events/listing.hpp>
#include <fenwold_events/trade/listing_validation_error.hpp>
#include <fenwold_events/nostr_event.hpp>

// The seller-side rules a listing event must meet to count as a trade
// listing.
namespace fenwold_trade::listing::validation {

// A listing event that passed the rules, with the figures of its primary
// bin. Texts are owned copies.
struct FenwoldTradeListing {
  std::string listing_id;      // The d tag, trimmed
  std::string listing_addr;    // "{event kind}:{author}:{listing_id}"
  std::string seller_pubkey;   // The event's author
  std::string title;           // Trimmed
  std::string description;     // The product summary, trimmed
  std::string product_type;    // The category, or else the key, trimmed
  std::string primary_bin_id;  // Trimmed
  fenwold_core::quantity::FenwoldCoreQuantity quantity;
  fenwold_core::money::FenwoldCoreMoney price;   // For one price_unit
  fenwold_core::unit::FenwoldCoreUnit price_unit;  // The quantity's unit
  fenwold_core::decimal::FenwoldCoreDecimal inventory_available;
  fenwold_events::listing::FenwoldListingAvailability availability;
  fenwold_events::listing::FenwoldListingLocation location;
  fenwold_events::listing::FenwoldListingDeliveryMethod delivery_method;
  fenwold_events::listing::FenwoldListing listing;  // The whole decoded record

  friend bool operator==(const FenwoldTradeListing&,
                         const FenwoldTradeListing&) = default;
};

// The listing of `event` (its kind, author, tags and content are read), or
// the first rule it breaks: kind 30402 or 30403 (InvalidKind), the tags and
// content decode (ParseError), the farm's key is the author (InvalidSeller),
// a title, a description, a product type, bins, the primary bin, its
// quantity (not negative, canonical unit: InvalidBin) and its price (per 1
// of a canonical unit equal to the quantity's, not negative:
// InvalidPrice), inventory (present, not negative), availability, location
// and delivery method. Only the primary bin is checked.
std::expected<FenwoldTradeListing, fenwold_events::trade::FenwoldTradeListingValidationError>
validate_listing_event(const fenwold_events::FenwoldNostrEvent& event);

}  // namespace fenwold_trade::listing::validation
