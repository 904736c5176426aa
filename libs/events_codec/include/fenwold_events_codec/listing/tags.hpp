#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <fenwold_events/listing.hpp>

#include "fenwold_events_codec/error/event_encode_error.hpp"
#include "fenwold_events_codec/wire.hpp"

// The tag list of a listing event (NIP-99 classified listing): the wire
// form of a listing on relays.
namespace fenwold_events_codec::listing::tags {

// Switches groups of tags on and off. The defaults are what the listing
// encoder uses.
struct ListingTagOptions {
  // Characters of a geohash computed from coordinates; 0 acts as 1.
  std::size_t geohash_length = 9;
  // Most decimals of a coordinate label; 0 acts as 1.
  std::uint32_t label_max_decimals = 9;
  bool geohash_tags = true;          // "g" tags
  bool coordinate_labels = true;     // "l" and "L" coordinate labels
  bool include_inventory = true;     // "inventory"
  bool include_availability = true;  // "status", or the window's tags
  bool include_delivery = true;      // "delivery"
};

// The whole tag list of `listing`, or the first failing check. Checked
// first: the d tag ("d": not blank, a d tag as stored), "primary_bin_id"
// not blank, "bins" not empty, the farm, resource-area and plot references
// (public key not blank, d tag not blank and a d tag); then each bin in tag
// order; then the discounts, whose JSON failure is Json. Every bin error is
// EmptyRequiredField, naming "bin_id", "bin.price_per_canonical_unit",
// "bin.display_price_unit", "bin.display_price", "bin.quantity",
// "bin.display_unit" or "bin.display_amount".
//
// Tag order: d, p, a (farm address), fenwold:resource_area, fenwold:plot,
// the product texts (key, title, category, summary, process, lot, location,
// profile, year; cleaned, each only when something is left),
// fenwold:primary_bin, then per bin (the first bin whose id equals
// `primary_bin_id` moved to the front) fenwold:bin and fenwold:price, with
// the NIP-99 price after every bin whose id equals `primary_bin_id`, then
// fenwold:discount per discount, inventory, status or the window's
// fenwold:availability_start and expires_at, delivery, the location with
// its geotags, and image per image with a url.
std::expected<wire::TagList, error::EventEncodeError> listing_tags_with_options(
    const fenwold_events::listing::FenwoldListing& listing,
    const ListingTagOptions& options);

// `text` trimmed of Unicode white space, or nothing when that is empty or
// "null" in any mix of ASCII letter case.
std::optional<std::string> clean_value(std::string_view text);

// Appends [name, clean_value(text)] when clean_value gives a text.
void push_tag_value(wire::TagList& tags, std::string_view name,
                    std::string_view text);

// Decimals of the labels of `coordinate`: the digits after the point of
// its shortest text, at least 1 and at most `max_decimals`.
std::uint32_t calculate_resolution(std::uint32_t max_decimals,
                                   double coordinate);

// Appends the geohash tags and coordinate labels of the listing's location,
// as `options` switches them on; nothing when there is no location or its
// primary text cleans to nothing. The coordinates are used when both are
// present and finite, else the stored geohash (cleaned): the "g" tags are
// every prefix of the geohash, longest first (a stored geohash with bytes
// outside ASCII gives none); the labels are NIP-32 "dd", "dd.lat" and
// "dd.lon" labels of the coordinates or of the stored geohash's cell centre
// (none when the geohash has a character outside the geohash alphabet).
// It never fails.
void push_location_geotags(
    wire::TagList& tags, const fenwold_events::listing::FenwoldListing& listing,
    const ListingTagOptions& options);

}  // namespace fenwold_events_codec::listing::tags
