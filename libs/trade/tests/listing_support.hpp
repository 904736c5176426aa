/*
 * Supplies one valid listing in two forms, as a struct and as a list of tags, along with helpers
 * to build bins and events and to alter tags. Both forms use the same id constants, so their d,
 * farm and seller values agree. Tests take a fresh copy from these functions and spoil it, so a
 * change to the shared values reaches the expected results of several test files.
 */
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include <fenwold_core/currency.hpp>
#include <fenwold_core/decimal.hpp>
#include <fenwold_core/unit.hpp>
#include <fenwold_events/listing.hpp>
#include <fenwold_events_codec/wire.hpp>
#include <fenwold_events/nostr_event.hpp>

// Listing events for the listing rules' tests: valid unless a test spoils
// them.
namespace fenwold_trade::listing_support {

using fenwold_core::unit::FenwoldCoreUnit;
using fenwold_events::listing::FenwoldListing;
using fenwold_events::listing::FenwoldListingBin;
using fenwold_events_codec::wire::Tag;
using fenwold_events_codec::wire::TagList;

// The three d tags are different texts of 22 characters each. other_d_tag serves where a
// well-formed value must differ from the listing's and the farm's.
inline const std::string listing_d_tag = "AAAAAAAAAAAAAAAAAAAAAA";
inline const std::string farm_d_tag = "Zm9vYmFyYmF6cXV4MTIzNA";
inline const std::string other_d_tag = "AAECAwQFBgcICQoLDA0ODw";
// The same text has to appear as the p tag, inside the farm address and as the event's author,
// because the rules compare them.
inline const std::string seller = "farm-pk";

// value() needs a successful parse, so the text must be a valid decimal.
inline fenwold_core::decimal::FenwoldCoreDecimal dec(std::string_view text) {
  return fenwold_core::decimal::FenwoldCoreDecimal::from_str(text).value();
}

inline fenwold_core::currency::FenwoldCoreCurrency currency(std::string_view code) {
  return fenwold_core::currency::FenwoldCoreCurrency::from_str(code).value();
}

// A bin of `amount` canonical `unit`s priced per one canonical unit.
inline FenwoldListingBin bin(std::string id, std::string_view amount, FenwoldCoreUnit unit,
                             std::string_view unit_price) {
  FenwoldListingBin made;
  made.bin_id = std::move(id);
  made.quantity = {dec(amount), unit, std::nullopt};
  // Quantity and price share one unit, as the rules demand. A test that changes the unit of just
  // one of them gets a price error.
  made.price_per_canonical_unit = {{dec(unit_price), currency("USD")},
                                   {dec("1"), unit, std::nullopt}};
  return made;
}

// A listing that passes the seller-side rules: one 500 g bin "A".
inline FenwoldListing valid_listing() {
  FenwoldListing listing;
  listing.d_tag = listing_d_tag;
  listing.farm = {seller, farm_d_tag};
  listing.product.key = "eggs";
  listing.product.title = "Eggs";
  listing.product.category = "eggs";
  listing.product.summary = "Fresh eggs";
  listing.primary_bin_id = "A";
  listing.bins = {bin("A", "500", FenwoldCoreUnit::MassG, "0.01")};
  listing.inventory_available = dec("10");
  listing.availability = fenwold_events::listing::FenwoldListingAvailability(
      fenwold_events::listing::FenwoldListingAvailability::Status{
          fenwold_events::listing::FenwoldListingStatus::Active{}});
  listing.delivery_method = fenwold_events::listing::FenwoldListingDeliveryMethod(
      fenwold_events::listing::FenwoldListingDeliveryMethod::Pickup{});
  listing.location = fenwold_events::listing::FenwoldListingLocation{
      "Farm gate", std::nullopt, std::nullopt, std::nullopt,
      std::nullopt, std::nullopt, std::nullopt};
  return listing;
}

// The tags of a listing that passes the seller-side rules, written by hand.
inline TagList valid_tags() {
  // There is no key tag, although valid_listing() sets product.key. Tests rely on this: dropping
  // category leaves no product type at all.
  return {
      {"d", listing_d_tag},
      {"p", seller},
      {"a", "30340:" + seller + ":" + farm_d_tag},
      {"title", "Eggs"},
      {"category", "eggs"},
      {"summary", "Fresh eggs"},
      {"fenwold:primary_bin", "A"},
      {"fenwold:bin", "A", "500", "g"},
      {"fenwold:price", "A", "0.01", "USD", "1", "g"},
      {"inventory", "10"},
      {"status", "active"},
      {"delivery", "pickup"},
      {"location", "Farm gate"},
  };
}

// With the default empty content, the listing is decoded from the tags.
inline fenwold_events::FenwoldNostrEvent listing_event(TagList tags,
                                                       std::uint32_t kind = 30402,
                                                       std::string content = "") {
  return {"event-id", seller, 0, kind, std::move(tags), std::move(content), ""};
}

// Replaces the first tag named `name`, or appends `tag`.
inline void set_tag(TagList& tags, const std::string& name, Tag tag) {
  // An empty tag has no front(), so the test for emptiness must come first.
  const auto found = std::ranges::find_if(
      tags, [&](const Tag& t) { return !t.empty() && t.front() == name; });
  if (found == tags.end()) {
    tags.push_back(std::move(tag));
  } else {
    *found = std::move(tag);
  }
}

// Removes all tags of that name, where set_tag replaces one. A name that is not present leaves the
// list unchanged.
inline void drop_tag(TagList& tags, const std::string& name) {
  std::erase_if(tags, [&](const Tag& t) { return !t.empty() && t.front() == name; });
}

}  // namespace fenwold_trade::listing_support
