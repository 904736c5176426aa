/*
 * Derives the geographic tags of a listing: "g" tags for the prefixes of a geohash, and "L" and
 * "l" labels for its coordinates. The listing's own coordinates take precedence, with the stored
 * geohash as the fallback for both groups. Each group has its own switch in the options, and
 * nothing is written unless the location has a usable primary text. Missing or malformed
 * geographic data leads to fewer tags, not to an error.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "coordinate_text.hpp"
#include "fenwold_events_codec/listing/tags.hpp"
#include "geohash.hpp"

namespace fenwold_events_codec::listing::tags {

using fenwold_events::listing::FenwoldListing;
using fenwold_events::listing::FenwoldListingLocation;

namespace {

std::optional<geohash::Coordinates> usable_coordinates(
    const FenwoldListingLocation& location) {
  // Both values must be present and finite, as half a position cannot be encoded. NaN would fail
  // every comparison in the geohash halving and still produce a hash.
  if (!location.lat || !location.lng || !std::isfinite(*location.lat) ||
      !std::isfinite(*location.lng)) {
    return std::nullopt;
  }
  return geohash::Coordinates{*location.lat, *location.lng};
}

// Prefixes are cut by byte, which could split a multi-byte character, so a stored hash must be
// ASCII before it is cut.
bool is_ascii(std::string_view text) {
  return std::ranges::all_of(
      text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Every prefix of `hash`, longest first, as a "g" tag.
void push_geohash_prefixes(wire::TagList& tags, std::string_view hash) {
  // The hash "u4p" gives the tags "u4p", "u4" and "u"; an empty hash gives none.
  for (std::size_t length = hash.size(); length > 0; --length) {
    wire::push_tag(tags, "g", hash.substr(0, length));
  }
}

void push_geohash_tags(wire::TagList& tags,
                       const std::optional<geohash::Coordinates>& coordinates,
                       const std::optional<std::string>& stored,
                       const ListingTagOptions& options) {
  if (coordinates) {
    push_geohash_prefixes(
        tags, geohash::encode(*coordinates, std::max<std::size_t>(
                                                options.geohash_length, 1)));
  } else if (stored && is_ascii(*stored)) {
    // The stored text is not checked against the geohash alphabet here. "abc" still yields three
    // "g" tags, while decode_centre refuses it because of the "a", so it yields no coordinate
    // labels.
    push_geohash_prefixes(tags, *stored);
  }
}

// The "l" labels of one axis, from `decimals` places down to one, each the
// coordinate floored at that place in binary floating point.
void push_axis_labels(wire::TagList& tags, double coordinate,
                      std::uint32_t max_decimals, std::string_view name_space) {
  wire::push_tag(tags, "L", name_space);
  // calculate_resolution returns at least 1, so each axis gets at least one label after its "L"
  // tag.
  for (std::uint32_t places = calculate_resolution(max_decimals, coordinate);
       places > 0; --places) {
    // Floor goes towards minus infinity, not towards zero. At two places and then one, 12.345
    // gives 12.34 and 12.3, while -12.345 gives -12.35 and -12.4.
    const double scale = std::pow(10.0, places);
    tags.push_back(
        wire::Tag{"l", coordinate_text(std::floor(coordinate * scale) / scale),
                  std::string(name_space)});
  }
}

void push_coordinate_labels(
    wire::TagList& tags, const std::optional<geohash::Coordinates>& coordinates,
    const std::optional<std::string>& stored,
    const ListingTagOptions& options) {
  std::optional<geohash::Coordinates> labelled = coordinates;
  // With no usable coordinates, the centre of the stored geohash's cell is labelled instead.
  if (!labelled && stored) {
    labelled = geohash::decode_centre(*stored);
  }
  if (!labelled) {
    return;
  }
  const std::uint32_t max_decimals =
      std::max<std::uint32_t>(options.label_max_decimals, 1);
  tags.push_back(wire::Tag{
      "l",
      coordinate_text(labelled->lat) + ", " + coordinate_text(labelled->lng),
      "dd"});
  push_axis_labels(tags, labelled->lat, max_decimals, "dd.lat");
  push_axis_labels(tags, labelled->lng, max_decimals, "dd.lon");
}

}  // namespace

// The number of places is the count of digits after the point in the coordinate's text, capped by
// max_decimals and never below 1. With a cap of 3, the text "52.5" gives 1, and a text without a
// point also gives 1.
std::uint32_t calculate_resolution(std::uint32_t max_decimals,
                                   double coordinate) {
  const std::string text = coordinate_text(coordinate);
  const std::size_t point = text.find('.');
  const std::size_t decimals =
      point == std::string::npos ? 0 : text.size() - point - 1;
  return static_cast<std::uint32_t>(
      std::max<std::size_t>(1, std::min<std::size_t>(max_decimals, decimals)));
}

void push_location_geotags(wire::TagList& tags, const FenwoldListing& listing,
                           const ListingTagOptions& options) {
  // Repeats the test push_location_tags makes, so a direct call also writes nothing for a location
  // without a usable primary text.
  if (!listing.location || !clean_value(listing.location->primary)) {
    return;
  }
  const std::optional<geohash::Coordinates> coordinates =
      usable_coordinates(*listing.location);
  const std::optional<std::string> stored =
      listing.location->geohash ? clean_value(*listing.location->geohash)
                                : std::nullopt;
  if (options.geohash_tags) {
    push_geohash_tags(tags, coordinates, stored, options);
  }
  if (options.coordinate_labels) {
    push_coordinate_labels(tags, coordinates, stored, options);
  }
}

}  // namespace fenwold_events_codec::listing::tags
