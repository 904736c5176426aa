/*
 * Builds the listings that the listing tests start from. Texts are parsed into decimals and
 * currencies, these make a priced bin, and one such bin completes a listing that passes all
 * checks. Tests compare positions as well as texts, so another field set here can shift their
 * results.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <fenwold_core/currency.hpp>
#include <fenwold_core/decimal.hpp>
#include <fenwold_core/unit.hpp>
#include <fenwold_events/listing.hpp>

// Listings to encode in tests: valid unless a test changes them.
namespace fenwold_events_codec::listing_support {

using fenwold_core::unit::FenwoldCoreUnit;
using fenwold_events::listing::FenwoldListing;
using fenwold_events::listing::FenwoldListingBin;

// Three different d tags of 22 characters, so a reference that picks up the wrong one shows.
inline const std::string listing_d_tag = "AAAAAAAAAAAAAAAAAAAAAA";
inline const std::string farm_d_tag = "Zm9vYmFyYmF6cXV4MTIzNA";
inline const std::string other_d_tag = "AAECAwQFBgcICQoLDA0ODw";

// The text must parse, since value() is taken without a test.
inline fenwold_core::decimal::FenwoldCoreDecimal dec(std::string_view text) {
  return fenwold_core::decimal::FenwoldCoreDecimal::from_str(text).value();
}

inline fenwold_core::currency::FenwoldCoreCurrency currency(
    std::string_view code) {
  return fenwold_core::currency::FenwoldCoreCurrency::from_str(code).value();
}

// A bin of `amount` canonical `unit`s priced per one canonical unit.
inline FenwoldListingBin bin(std::string id, std::string_view amount,
                             FenwoldCoreUnit unit, std::string_view unit_price,
                             std::string_view code = "USD") {
  FenwoldListingBin made;
  made.bin_id = std::move(id);
  made.quantity = {dec(amount), unit, std::nullopt};
  made.price_per_canonical_unit = {{dec(unit_price), currency(code)},
                                   {dec("1"), unit, std::nullopt}};
  return made;
}

// A listing with one 500 g bin "A" at 0.01 USD per g.
inline FenwoldListing valid_listing() {
  // Gives exactly ten tags, from "d" to "price"; tests skip them with begin() + 10.
  FenwoldListing listing;
  listing.d_tag = listing_d_tag;
  listing.farm = {"farm-pk", farm_d_tag};
  listing.product.key = "eggs";
  listing.product.title = "Eggs";
  listing.product.category = "eggs";
  listing.primary_bin_id = "A";
  listing.bins = {bin("A", "500", FenwoldCoreUnit::MassG, "0.01")};
  return listing;
}

}  // namespace fenwold_events_codec::listing_support
