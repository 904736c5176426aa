/*
 * Checks the tags made from the place of a listing: geohash prefixes, then decimal labels for
 * latitude and longitude. Usable coordinates come first; otherwise the stored geohash gives the
 * prefixes and, if it can be decoded, its centre gives the labels. The helpers build the expected
 * lists in the order the encoder writes them, and the tests compare complete lists, so order and
 * duplicates count.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "fenwold_events_codec/listing/tags.hpp"
#include "listing_support.hpp"

namespace fenwold_events_codec::listing::tags {
namespace {

using namespace listing_support;
using fenwold_events::listing::FenwoldListingLocation;

FenwoldListing located(std::optional<double> lat, std::optional<double> lng,
                       std::optional<std::string> geohash = std::nullopt) {
  FenwoldListing listing = valid_listing();
  listing.location = FenwoldListingLocation{
      "Market", std::nullopt, std::nullopt,      std::nullopt,
      lat,      lng,          std::move(geohash)};
  return listing;
}

wire::TagList geotags(const FenwoldListing& listing,
                      const ListingTagOptions& options = {}) {
  wire::TagList tags;
  push_location_geotags(tags, listing, options);
  return tags;
}

// Longest first: "C20" gives C20, C2 and C.
wire::TagList prefixes(std::string hash) {
  wire::TagList tags;
  for (std::size_t length = hash.size(); length > 0; --length) {
    tags.push_back({"g", hash.substr(0, length)});
  }
  return tags;
}

// The pair comes first, then each axis has one "L" tag ahead of its own labels. Expected texts are
// passed in rather than computed, so flooring is not repeated here.
wire::TagList labels(std::string pair, std::vector<std::string> lat,
                     std::vector<std::string> lng) {
  wire::TagList tags{{"l", pair, "dd"}, {"L", "dd.lat"}};
  for (std::string& text : lat) tags.push_back({"l", text, "dd.lat"});
  tags.push_back({"L", "dd.lon"});
  for (std::string& text : lng) tags.push_back({"l", text, "dd.lon"});
  return tags;
}

wire::TagList concat(wire::TagList first, const wire::TagList& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(ListingGeotags, CoordinatesGiveNineGeohashTagsAndFlooredLabels) {
  // Labels are floored at five decimals, then four, down to one. 10.40744 scaled by 100000 lands
  // just below 1040744 in floating point, hence 10.40743. Two decimals and one both give 10.4, and
  // the duplicate stays.
  EXPECT_EQ(geotags(located(57.64911, 10.40744)),
            concat(prefixes("u4pruydqq"),
                   labels("57.64911, 10.40744",
                          {"57.64911", "57.6491", "57.649", "57.64", "57.6"},
                          {"10.40743", "10.4074", "10.407", "10.4", "10.4"})));
}

TEST(ListingGeotags, MidpointsTakeTheLowerHalf) {
  // Zero is the midpoint of both ranges, and taking the lower half gives the bits 0 and 0. Every
  // later step then goes to the upper half, so the first five bits are 00111, or 7, and the rest
  // are z.
  EXPECT_EQ(geotags(located(0, 0)),
            concat(prefixes("7zzzzzzzz"), labels("0, 0", {"0"}, {"0"})));
}

TEST(ListingGeotags, LabelsFloorTowardsNegativeInfinity) {
  ListingTagOptions labels_only;
  labels_only.geohash_tags = false;
  // At one decimal -0.25 becomes -2.5, which floors to -3 and gives -0.3.
  EXPECT_EQ(geotags(located(-0.25, 45), labels_only),
            labels("-0.25, 45", {"-0.25", "-0.3"}, {"45"}));
}

TEST(ListingGeotags, StoredGeohashWhenCoordinatesAreNotUsable) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  // The prefixes keep the capital C, while decoding ignores case. The labels start from the centre
  // of the cell.
  const wire::TagList c20 = concat(
      prefixes("C20"),
      labels("45.703125, -123.046875",
             {"45.703125", "45.70312", "45.7031", "45.703", "45.7", "45.7"},
             {"-123.046875", "-123.04688", "-123.0469", "-123.047", "-123.05",
              "-123.1"}));
  EXPECT_EQ(geotags(located(std::nullopt, std::nullopt, "C20")), c20);
  EXPECT_EQ(geotags(located(45.5, std::nullopt, " C20 ")), c20);
  EXPECT_EQ(geotags(located(nan, 1.5, "C20")), c20);
  EXPECT_EQ(geotags(located(1.5, inf, "C20")), c20);
  // The letter a is not in the geohash alphabet, so there is no centre to label, but the prefixes
  // are still written.
  EXPECT_EQ(geotags(located(std::nullopt, std::nullopt, "c2a")),
            prefixes("c2a"));
  EXPECT_EQ(geotags(located(std::nullopt, std::nullopt, "null")),
            wire::TagList{});
  EXPECT_EQ(geotags(located(std::nullopt, std::nullopt, std::nullopt)),
            wire::TagList{});
  EXPECT_EQ(geotags(located(std::nullopt, std::nullopt, "c\xC3\xA9")),
            wire::TagList{});
}

TEST(ListingGeotags, NothingWithoutAPrimaryPlace) {
  FenwoldListing listing = located(57.64911, 10.40744, "u4p");
  listing.location->primary = " null ";
  EXPECT_TRUE(geotags(listing).empty());
  listing.location.reset();
  EXPECT_TRUE(geotags(listing).empty());
}

TEST(ListingGeotags, LengthAndDecimalsOfZeroActAsOne) {
  ListingTagOptions least;
  least.geohash_length = 0;
  least.label_max_decimals = 0;
  // One geohash character and one decimal remain, while the pair label keeps all decimals.
  EXPECT_EQ(
      geotags(located(57.64911, 10.40744), least),
      concat(prefixes("u"), labels("57.64911, 10.40744", {"57.6"}, {"10.4"})));
  ListingTagOptions longer;
  longer.geohash_length = 12;
  longer.coordinate_labels = false;
  EXPECT_EQ(geotags(located(57.64911, 10.40744), longer).front(),
            (wire::Tag{"g", "u4pruydqqvj8"}));
}

TEST(ListingGeotags, ResolutionIsTheDecimalsOfTheShortestText) {
  struct Case {
    std::uint32_t max_decimals;
    double coordinate;
    std::uint32_t resolution;
  };
  // The result is at least 1, even for 45, and at most the given maximum. 0.1 + 0.2 prints as
  // 0.30000000000000004, so it has 17 decimals under a limit of 20 and 9 under a limit of 9.
  const Case cases[] = {
      {9, 57.64911, 5}, {9, 45, 1},          {9, -0.25, 2},
      {3, 1.23456, 3},  {9, 1e-7, 7},        {9, 0.1 + 0.2, 9},
      {0, 12.5, 1},     {20, 0.1 + 0.2, 17}, {9, 1e21, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(calculate_resolution(c.max_decimals, c.coordinate), c.resolution)
        << c.coordinate;
  }
}

TEST(ListingGeotags, LabelTextsNeverUseAnExponent) {
  ListingTagOptions labels_only;
  labels_only.geohash_tags = false;
  labels_only.label_max_decimals = 2;
  // 1e-7 floors to 0 at two decimals and at one. 1e21 has no decimals, so it gets a single label.
  EXPECT_EQ(geotags(located(1e-7, 1e21), labels_only),
            labels("0.0000001, 1000000000000000000000", {"0", "0"},
                   {"1000000000000000000000"}));
}

}  // namespace
}  // namespace fenwold_events_codec::listing::tags
