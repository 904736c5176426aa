/*
 * Checks the full tag list and the content that a listing encodes to. Each test changes a valid
 * listing, encodes it and compares either the whole list, the tags of one name, or what follows
 * the ten tags of the unchanged listing. The expected values fix the order of the groups, which
 * texts are trimmed or dropped, how decimals are written and how the price total is rounded.
 * Product, place and image texts are cleaned, while farm keys, the primary bin id and free status
 * texts go out as stored.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fenwold_events_codec/listing/encode.hpp"
#include "fenwold_events_codec/listing/tags.hpp"
#include "listing_support.hpp"

namespace fenwold_events_codec::listing {
namespace {

using namespace listing_support;
using fenwold_events::listing::FenwoldListingAvailability;
using fenwold_events::listing::FenwoldListingDeliveryMethod;
using fenwold_events::listing::FenwoldListingImage;
using fenwold_events::listing::FenwoldListingImageSize;
using fenwold_events::listing::FenwoldListingLocation;
using fenwold_events::listing::FenwoldListingStatus;

// An encoding error becomes a test failure with its message, and the caller gets an empty list.
wire::TagList tags_of(const FenwoldListing& listing,
                      const tags::ListingTagOptions& options = {}) {
  auto tags = tags::listing_tags_with_options(listing, options);
  if (!tags) {
    ADD_FAILURE() << tags.error().message();
    return {};
  }
  return *std::move(tags);
}

// The tags named `name`, in order.
wire::TagList named(const wire::TagList& tags, std::string_view name) {
  wire::TagList found;
  // Reads the first text of each tag, so a tag must hold at least its name.
  for (const wire::Tag& tag : tags) {
    if (tag.front() == name) found.push_back(tag);
  }
  return found;
}

// The tags whose name is one of the bin tag names, in order.
wire::TagList bin_tags(const wire::TagList& tags) {
  wire::TagList found;
  for (const wire::Tag& tag : tags) {
    // Here "price" is the total for the primary bin, while "fenwold:price" is the unit price that
    // each bin has.
    if (tag.front() == "fenwold:bin" || tag.front() == "fenwold:price" ||
        tag.front() == "price") {
      found.push_back(tag);
    }
  }
  return found;
}

FenwoldListing listing_with_bins(std::vector<std::string> ids,
                                 std::string primary) {
  FenwoldListing listing = valid_listing();
  listing.primary_bin_id = std::move(primary);
  // The bin that came with the valid listing goes first, so only the given ids remain. They may
  // repeat or leave out the primary id.
  listing.bins.clear();
  for (std::string& id : ids) {
    // Each bin holds one piece at 2 USD, so its total is 2 USD as well and only the ids tell the
    // bins apart.
    listing.bins.push_back(bin(std::move(id), "1", FenwoldCoreUnit::Each, "2"));
  }
  return listing;
}

wire::Tag each_bin_tag(std::string id) {
  return {"fenwold:bin", id, "1", "each"};
}
wire::Tag each_price_tag(std::string id) {
  return {"fenwold:price", id, "2", "USD", "1", "each"};
}

TEST(ListingTags, FullListingEncodesToTheWholeTagVector) {
  FenwoldListing listing = valid_listing();
  listing.resource_area = fenwold_events::resource_area::FenwoldResourceAreaRef{
      "area-pk", other_d_tag};
  listing.plot = fenwold_events::plot::FenwoldPlotRef{"farm-pk", other_d_tag};
  // The blanks around the key are trimmed away, and the sixth text, "NULL", counts as no value and
  // leaves no tag.
  listing.product = {" eggs ",         "Free-range eggs", "eggs",
                     "Laid this week", "pastured",        "NULL",
                     "Barn 2",         "heritage",        "2024"};
  listing.bins.front().quantity.label = "half kilo";
  // A second bin that is not the primary one: it gets its own bin and unit price tags but no
  // "price" tag.
  listing.bins.push_back(bin("B", "12", FenwoldCoreUnit::Each, "0.5"));
  listing.discounts = std::vector<fenwold_core::discount::FenwoldCoreDiscount>{
      {fenwold_core::discount::FenwoldCoreDiscountScope::Bin,
       fenwold_core::discount::FenwoldCoreDiscountBinCount{"A", 3},
       fenwold_core::percent::FenwoldCorePercent{dec("10")}}};
  // The trailing zero is dropped, so the tag reads "40".
  listing.inventory_available = dec("40.0");
  listing.availability =
      FenwoldListingAvailability::Status{FenwoldListingStatus::Active{}};
  listing.delivery_method = FenwoldListingDeliveryMethod::Pickup{};
  // The second text is absent, and the location tag closes the gap instead of holding an empty
  // place. The coordinates lead to the "g", "l" and "L" tags.
  listing.location = FenwoldListingLocation{
      " Market square ", std::nullopt, "Nordjylland", "DK",
      57.64911,          10.40744,     std::nullopt};
  // The image with the url "null" disappears, the blanks around the third url are trimmed, and an
  // image without a size has no size text.
  listing.images = std::vector<FenwoldListingImage>{
      {"https://fen.example/eggs.jpg", FenwoldListingImageSize{640, 480}},
      {"null", std::nullopt},
      {" https://fen.example/box.jpg ", std::nullopt}};

  const auto parts = encode::to_wire_parts_with_kind(listing, 30402);
  ASSERT_TRUE(parts.has_value()) << parts.error().message();
  // The title becomes a heading, and an empty line parts it from the summary.
  EXPECT_EQ(parts->content, "# Free-range eggs\n\nLaid this week");
  // The order of groups is part of the check: references, product, bins, discounts, inventory,
  // availability, delivery, place, images. "location" occurs twice, once for the product and once
  // for the listing. The "price" tag is 500 g at 0.01 USD, which makes 5.
  const wire::TagList expected{
      {"d", listing_d_tag},
      {"p", "farm-pk"},
      {"a", "30340:farm-pk:" + farm_d_tag},
      {"fenwold:resource_area", "30370:area-pk:" + other_d_tag},
      {"fenwold:plot", "30350:farm-pk:" + other_d_tag},
      {"key", "eggs"},
      {"title", "Free-range eggs"},
      {"category", "eggs"},
      {"summary", "Laid this week"},
      {"process", "pastured"},
      {"location", "Barn 2"},
      {"profile", "heritage"},
      {"year", "2024"},
      {"fenwold:primary_bin", "A"},
      {"fenwold:bin", "A", "500", "g", "half kilo"},
      {"fenwold:price", "A", "0.01", "USD", "1", "g"},
      {"price", "5", "USD"},
      {"fenwold:bin", "B", "12", "each"},
      {"fenwold:price", "B", "0.5", "USD", "1", "each"},
      {"fenwold:discount",
       R"({"scope":"bin","threshold":{"kind":"bin_count","amount":{"bin_id":"A","min":3}},)"
       R"("value":{"kind":"percent","amount":{"value":"10"}}})"},
      {"inventory", "40"},
      {"status", "active"},
      {"delivery", "pickup"},
      {"location", "Market square", "Nordjylland", "DK"},
      {"g", "u4pruydqq"},
      {"g", "u4pruydq"},
      {"g", "u4pruyd"},
      {"g", "u4pruy"},
      {"g", "u4pru"},
      {"g", "u4pr"},
      {"g", "u4p"},
      {"g", "u4"},
      {"g", "u"},
      {"l", "57.64911, 10.40744", "dd"},
      {"L", "dd.lat"},
      {"l", "57.64911", "dd.lat"},
      {"l", "57.6491", "dd.lat"},
      {"l", "57.649", "dd.lat"},
      {"l", "57.64", "dd.lat"},
      {"l", "57.6", "dd.lat"},
      {"L", "dd.lon"},
      {"l", "10.40743", "dd.lon"},
      {"l", "10.4074", "dd.lon"},
      {"l", "10.407", "dd.lon"},
      {"l", "10.4", "dd.lon"},
      {"l", "10.4", "dd.lon"},
      {"image", "https://fen.example/eggs.jpg", "640x480"},
      {"image", "https://fen.example/box.jpg"},
  };
  EXPECT_EQ(parts->tags, expected);
}

TEST(ListingTags, PrimaryBinMovesToTheFront) {
  // A moves ahead of B and C, which keep their own order. The "price" tag goes right after the
  // unit price of A.
  EXPECT_EQ(bin_tags(tags_of(listing_with_bins({"B", "C", "A"}, "A"))),
            (wire::TagList{each_bin_tag("A"),
                           each_price_tag("A"),
                           {"price", "2", "USD"},
                           each_bin_tag("B"),
                           each_price_tag("B"),
                           each_bin_tag("C"),
                           each_price_tag("C")}));
}

TEST(ListingTags, NoMatchingBinKeepsTheOrderAndWritesNoPrice) {
  // A primary id that matches no bin is not an error. The bins stay in list order and none gets a
  // "price" tag.
  EXPECT_EQ(bin_tags(tags_of(listing_with_bins({"B", "C", "A"}, "X"))),
            (wire::TagList{each_bin_tag("B"), each_price_tag("B"),
                           each_bin_tag("C"), each_price_tag("C"),
                           each_bin_tag("A"), each_price_tag("A")}));
  // The ids are compared untrimmed, so " A" does not match bin A, and its tag keeps the blank.
  const wire::TagList padded = tags_of(listing_with_bins({"B", "A"}, " A"));
  EXPECT_TRUE(named(padded, "price").empty());
  EXPECT_EQ(named(padded, "fenwold:primary_bin"),
            (wire::TagList{{"fenwold:primary_bin", " A"}}));
}

TEST(ListingTags, EveryBinWithThePrimaryIdGetsAPrice) {
  // Only the first A moves to the front. The second stays behind B, yet it also matches the
  // primary id and gets its own "price" tag.
  EXPECT_EQ(bin_tags(tags_of(listing_with_bins({"B", "A", "A"}, "A"))),
            (wire::TagList{each_bin_tag("A"),
                           each_price_tag("A"),
                           {"price", "2", "USD"},
                           each_bin_tag("B"),
                           each_price_tag("B"),
                           each_bin_tag("A"),
                           each_price_tag("A"),
                           {"price", "2", "USD"}}));
}

TEST(ListingTags, Nip99PriceIsRoundedByCurrency) {
  struct Case {
    std::string_view amount;
    FenwoldCoreUnit unit;
    std::string_view unit_price;
    std::string_view currency;
    std::string_view total;
  };
  // The total is amount times unit price, rounded to the decimals of the currency: none for JPY,
  // KRW and VND, three for BHD, KWD and TND, two for the others here. Halves go away from zero, so
  // 1.5 JPY gives 2 and -2.5 JPY gives -3. Trailing zeros are dropped after rounding: 3 times
  // 0.333 is 0.999, which becomes 1.00 and is written "1".
  const Case cases[] = {
      {"500", FenwoldCoreUnit::MassG, "0.01", "USD", "5"},
      {"1", FenwoldCoreUnit::Each, "1.5", "JPY", "2"},
      {"1", FenwoldCoreUnit::Each, "-2.5", "JPY", "-3"},
      {"1", FenwoldCoreUnit::Each, "2.4", "KRW", "2"},
      {"3", FenwoldCoreUnit::Each, "0.5", "VND", "2"},
      {"1", FenwoldCoreUnit::Each, "1.2345", "BHD", "1.235"},
      {"1", FenwoldCoreUnit::Each, "1.2344", "KWD", "1.234"},
      {"2", FenwoldCoreUnit::Each, "0.0005", "TND", "0.001"},
      {"1", FenwoldCoreUnit::Each, "0.125", "EUR", "0.13"},
      {"1", FenwoldCoreUnit::Each, "-0.125", "EUR", "-0.13"},
      {"3", FenwoldCoreUnit::Each, "0.333", "USD", "1"},
      {"1000", FenwoldCoreUnit::VolumeMl, "0.0025", "GBP", "2.5"},
      {"907.18474", FenwoldCoreUnit::MassG, "0.01", "USD", "9.07"},
  };
  for (const Case& c : cases) {
    FenwoldListing listing = valid_listing();
    listing.bins = {bin("A", c.amount, c.unit, c.unit_price, c.currency)};
    EXPECT_EQ(named(tags_of(listing), "price"),
              (wire::TagList{
                  {"price", std::string(c.total), std::string(c.currency)}}))
        << c.amount << " x " << c.unit_price << " " << c.currency;
  }
}

TEST(ListingTags, DisplayValuesAndLabelsOfABin) {
  FenwoldListing listing = valid_listing();
  // Refers into the bins of the listing, so each change below is seen by the next tags_of call.
  // Adding a bin would leave the reference dangling.
  FenwoldListingBin& two_pounds = listing.bins.front();
  two_pounds.quantity = {dec("907.18474"), FenwoldCoreUnit::MassG,
                         "two pounds"};
  // A display amount must come with its unit. The two are written after the canonical quantity,
  // with 2.0 shortened to 2.
  two_pounds.display_amount = dec("2.0");
  two_pounds.display_unit = FenwoldCoreUnit::MassLb;
  two_pounds.display_label = " bag ";
  // Same currency as the unit price, as the encoder demands. The tag adds only the amount and the
  // unit, 4.5 and lb.
  two_pounds.display_price = {dec("4.50"), currency("USD")};
  two_pounds.display_price_unit = FenwoldCoreUnit::MassLb;
  // The display label is trimmed and takes the place of the quantity label, so "two pounds" does
  // not appear.
  EXPECT_EQ(named(tags_of(listing), "fenwold:bin"),
            (wire::TagList{
                {"fenwold:bin", "A", "907.18474", "g", "2", "lb", "bag"}}));
  EXPECT_EQ(named(tags_of(listing), "fenwold:price"),
            (wire::TagList{
                {"fenwold:price", "A", "0.01", "USD", "1", "g", "4.5", "lb"}}));

  // An absent, "NULL" or blank display label counts as none, and the label of the quantity is used
  // instead.
  for (const std::optional<std::string>& display_label :
       {std::optional<std::string>(), std::optional<std::string>("NULL"),
        std::optional<std::string>("  ")}) {
    two_pounds.display_label = display_label;
    EXPECT_EQ(named(tags_of(listing), "fenwold:bin").front().back(),
              "two pounds");
  }
  // The display label is still the blank one from the last pass of the loop. With both labels
  // unusable, the tag ends after the display unit.
  two_pounds.quantity.label = " null ";
  EXPECT_EQ(named(tags_of(listing), "fenwold:bin"),
            (wire::TagList{{"fenwold:bin", "A", "907.18474", "g", "2", "lb"}}));
}

TEST(ListingTags, ProductTextsAreCleanedAndContentIsOnlyTrimmed) {
  struct Case {
    std::string title;
    std::optional<std::string> summary;
    wire::TagList product_tags;
    std::string content;
  };
  // The tags drop the word null, but the content does not: a summary of " null " gives no tag and
  // still ends the content as "null". A blank title leaves out the heading, so the content is the
  // summary alone.
  const Case cases[] = {
      {"Eggs", " null ", {{"title", "Eggs"}}, "# Eggs\n\nnull"},
      {" Eggs ", std::nullopt, {{"title", "Eggs"}}, "# Eggs"},
      {"", std::nullopt, {}, ""},
      {"null", "  Fresh ", {{"summary", "Fresh"}}, "# null\n\nFresh"},
      {" \t", "Fresh", {{"summary", "Fresh"}}, "Fresh"},
  };
  for (const Case& c : cases) {
    FenwoldListing listing = valid_listing();
    // Key and category are empty and the last five texts unset, so only title and summary can give
    // tags.
    listing.product = {"", c.title, "", c.summary, {}, {}, {}, {}, {}};
    const auto parts = encode::to_wire_parts_with_kind(listing, 30403);
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->content, c.content) << c.title;
    wire::TagList product_tags;
    // Collects by name in a fixed order, so these rows test which tags exist and not where they
    // stand.
    for (std::string_view name : {"key", "title", "category", "summary"}) {
      for (const wire::Tag& tag : named(parts->tags, name))
        product_tags.push_back(tag);
    }
    EXPECT_EQ(product_tags, c.product_tags) << c.title;
  }
}

TEST(ListingTags, FarmTextsAreWrittenAsStored) {
  FenwoldListing listing = valid_listing();
  // The key is not blank, so it passes the farm check, and no step trims it on the way out.
  listing.farm.pubkey = " farm-pk ";
  const wire::TagList tags = tags_of(listing);
  EXPECT_EQ(tags.at(1), (wire::Tag{"p", " farm-pk "}));
  // The blanks also end up inside the address, between its colons.
  EXPECT_EQ(tags.at(2), (wire::Tag{"a", "30340: farm-pk :" + farm_d_tag}));
}

TEST(ListingTags, AvailabilityAndDelivery) {
  struct Case {
    std::optional<FenwoldListingAvailability> availability;
    std::optional<FenwoldListingDeliveryMethod> delivery;
    wire::TagList tags;
  };
  // Either end of a window may be missing, and a window with neither gives no tag. A start of 0 is
  // still written, since presence counts and not the value. The largest 64-bit number must come
  // out in full. Free texts are not cleaned: " paused " keeps its blanks, and an empty delivery
  // text still takes its place in the tag.
  const Case cases[] = {
      {FenwoldListingAvailability::Window{1700000000u, std::nullopt},
       std::nullopt,
       {{"fenwold:availability_start", "1700000000"}}},
      {FenwoldListingAvailability::Window{std::nullopt, 18446744073709551615u},
       FenwoldListingDeliveryMethod::Shipping{},
       {{"expires_at", "18446744073709551615"}, {"delivery", "shipping"}}},
      {FenwoldListingAvailability::Window{0u, 5u},
       FenwoldListingDeliveryMethod::LocalDelivery{},
       {{"fenwold:availability_start", "0"},
        {"expires_at", "5"},
        {"delivery", "local_delivery"}}},
      {FenwoldListingAvailability::Window{}, std::nullopt, {}},
      {FenwoldListingAvailability::Status{FenwoldListingStatus::Sold{}},
       FenwoldListingDeliveryMethod::Other{" by boat "},
       {{"status", "sold"}, {"delivery", "other", " by boat "}}},
      {FenwoldListingAvailability::Status{
           FenwoldListingStatus::Other{" paused "}},
       FenwoldListingDeliveryMethod::Other{""},
       {{"status", " paused "}, {"delivery", "other", ""}}},
  };
  for (const Case& c : cases) {
    FenwoldListing listing = valid_listing();
    listing.availability = c.availability;
    listing.delivery_method = c.delivery;
    const wire::TagList all = tags_of(listing);
    // Skips the ten tags of the valid listing, which end with "price". The listing has no
    // inventory or discounts, so availability comes next.
    const wire::TagList after_price(all.begin() + 10, all.end());
    EXPECT_EQ(after_price, c.tags);
  }
}

TEST(ListingTags, OptionsSwitchGroupsOff) {
  FenwoldListing listing = valid_listing();
  listing.inventory_available = dec("3");
  listing.availability =
      FenwoldListingAvailability::Status{FenwoldListingStatus::Active{}};
  listing.delivery_method = FenwoldListingDeliveryMethod::Pickup{};
  listing.location =
      FenwoldListingLocation{"Market", std::nullopt, std::nullopt, std::nullopt,
                             45.0,     9.5,          std::nullopt};
  // Turns all five groups off although the listing has data for each of them. The location tag has
  // no switch here and stays.
  tags::ListingTagOptions off;
  off.include_inventory = false;
  off.include_availability = false;
  off.include_delivery = false;
  off.geohash_tags = false;
  off.coordinate_labels = false;
  const wire::TagList plain = tags_of(listing, off);
  EXPECT_EQ(wire::TagList(plain.begin() + 10, plain.end()),
            (wire::TagList{{"location", "Market"}}));

  // Turning on the labels alone must not bring back the geohash tags, so the two switches work
  // apart from each other.
  tags::ListingTagOptions labels_only = off;
  labels_only.coordinate_labels = true;
  const wire::TagList labelled = tags_of(listing, labels_only);
  EXPECT_TRUE(named(labelled, "g").empty());
  // One "L" tag for latitude and one for longitude.
  EXPECT_EQ(named(labelled, "L").size(), 2u);

  // With the default options the same listing gets its inventory tag and nine geohash prefixes.
  const wire::TagList all = tags_of(listing);
  EXPECT_EQ(named(all, "inventory"), (wire::TagList{{"inventory", "3"}}));
  EXPECT_EQ(named(all, "g").size(), 9u);
}

TEST(ListingTags, LocationTagHoldsOnlyThePartsThatArePresent) {
  struct Case {
    FenwoldListingLocation location;
    wire::TagList tags;
  };
  // The primary text decides whether there is a location at all. If it is blank or null, the other
  // texts, the coordinates and the geohash are ignored too. With a primary text, each missing,
  // null or blank part is left out and the rest move up, so a reader cannot tell from the position
  // which part it has.
  const Case cases[] = {
      {{" Market ", std::nullopt, " Oregon ", "US", std::nullopt, std::nullopt,
        std::nullopt},
       {{"location", "Market", "Oregon", "US"}}},
      {{"Market", "null", "", "\tUS", std::nullopt, std::nullopt, std::nullopt},
       {{"location", "Market", "US"}}},
      {{"  ", "Portland", std::nullopt, std::nullopt, 45.5, -122.5, "c20"}, {}},
      {{"Null", "Portland", std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, "c20"},
       {}},
  };
  for (const Case& c : cases) {
    FenwoldListing listing = valid_listing();
    listing.location = c.location;
    // The location is the only addition to the valid listing, so what follows its ten tags is the
    // location tag and any tags derived from it.
    const wire::TagList all = tags_of(listing);
    EXPECT_EQ(wire::TagList(all.begin() + 10, all.end()), c.tags)
        << c.location.primary;
  }
}

TEST(ListingTags, ImagesWithAUrl) {
  FenwoldListing listing = valid_listing();
  // An image without a usable url is dropped together with its size. The last size holds a zero
  // and the largest 32-bit number.
  listing.images = std::vector<FenwoldListingImage>{
      {"u1", FenwoldListingImageSize{640, 480}},
      {" NuLl ", FenwoldListingImageSize{1, 1}},
      {"", std::nullopt},
      {"u2", FenwoldListingImageSize{0, 4294967295u}}};
  // The sizes are written as width x height without a check, so 0x4294967295 is a normal result.
  EXPECT_EQ(named(tags_of(listing), "image"),
            (wire::TagList{{"image", "u1", "640x480"},
                           {"image", "u2", "0x4294967295"}}));
  // An empty list gives the same result as no list at all.
  listing.images = std::vector<FenwoldListingImage>{};
  EXPECT_TRUE(named(tags_of(listing), "image").empty());
}

TEST(ListingTags, DiscountsInListOrder) {
  FenwoldListing listing = valid_listing();
  // The list exists but holds nothing, so no tag is written; the discounts are added to this same
  // list below.
  listing.discounts =
      std::vector<fenwold_core::discount::FenwoldCoreDiscount>{};
  EXPECT_TRUE(named(tags_of(listing), "fenwold:discount").empty());
  listing.discounts->push_back(
      {fenwold_core::discount::FenwoldCoreDiscountScope::OrderTotal,
       fenwold_core::discount::FenwoldCoreDiscountOrderQuantity{
           {dec("5"), FenwoldCoreUnit::MassKg, std::nullopt}},
       fenwold_core::money::FenwoldCoreMoney{dec("2.50"), currency("USD")}});
  listing.discounts->push_back(
      {fenwold_core::discount::FenwoldCoreDiscountScope::Bin,
       fenwold_core::discount::FenwoldCoreDiscountBinCount{"A", 2},
       fenwold_core::percent::FenwoldCorePercent{dec("5")}});
  // Each discount is one tag whose only value is a JSON text, so the key order counts in the
  // comparison. Decimals are written as JSON strings without trailing zeros, 2.50 as "2.5", while
  // the bin count stays a number.
  EXPECT_EQ(
      named(tags_of(listing), "fenwold:discount"),
      (wire::TagList{
          {"fenwold:discount",
           R"({"scope":"order_total","threshold":{"kind":"order_quantity","amount":)"
           R"({"min":{"amount":"5","unit":"kg"}}},"value":{"kind":"money_per_bin",)"
           R"("amount":{"amount":"2.5","currency":"USD"}}})"},
          {"fenwold:discount",
           R"({"scope":"bin","threshold":{"kind":"bin_count","amount":{"bin_id":"A",)"
           R"("min":2}},"value":{"kind":"percent","amount":{"value":"5"}}})"}}));
}

TEST(ListingTags, CleanValueAndPushTagValue) {
  struct Case {
    std::string_view text;
    std::optional<std::string> cleaned;
  };
  // Unicode blanks such as U+3000 and U+00A0 are trimmed like plain ones. That literal is split
  // because a hex escape takes in every hex digit after it, and the e of "eggs" is one. Null is
  // matched in any case but only as the whole text, so "nulls" stays.
  const Case cases[] = {
      {"eggs", "eggs"},
      {"  eggs\t", "eggs"},
      {"\xE3\x80\x80"
       "eggs\xC2\xA0",
       "eggs"},
      {"", std::nullopt},
      {" \n ", std::nullopt},
      {"null", std::nullopt},
      {" NuLL ", std::nullopt},
      {"nulls", "nulls"},
      {"n ull", "n ull"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tags::clean_value(c.text), c.cleaned) << c.text;
  }
  wire::TagList tags;
  // The value is cleaned first, and when nothing is left no tag is added, so three calls leave one
  // tag.
  tags::push_tag_value(tags, "lot", " 7 ");
  tags::push_tag_value(tags, "lot", "NULL");
  tags::push_tag_value(tags, "lot", "");
  EXPECT_EQ(tags, (wire::TagList{{"lot", "7"}}));
}

}  // namespace
}  // namespace fenwold_events_codec::listing
