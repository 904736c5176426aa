/*
 * Builds a listing from its tags and an identity that was read beforehand. Each tag is looked up
 * by name in a table, and the reader found there writes into one shared TagPass or returns an
 * error that ends the pass. Checks that need several tags wait until the loop is over: joining the
 * geohash to the location, completing the bins and finding the primary bin among them. Repeated
 * tags follow different rules, as some readers keep the first value, some the last, and some
 * collect them all.
 */
#include <algorithm>
#include <array>
#include <cstdint>

#include <fenwold/platform/json/json.hpp>
#include <fenwold/platform/text/ascii_case.hpp>
#include <fenwold/platform/text/white_space.hpp>
#include <fenwold_events_codec/d_tag.hpp>
#include <fenwold_trade/listing/codec.hpp>

#include "fenwold/platform/result/try.hpp"
#include "listing_bin_drafts.hpp"
#include "listing_tag_values.hpp"

namespace fenwold_trade::listing::codec {

namespace {

using namespace tag_values;
using fenwold::platform::text::is_blank;
using fenwold_events_codec::wire::Tag;
using fenwold_events_codec::wire::TagList;
namespace records = fenwold_events::listing;

// What the tags have said so far.
struct TagPass {
  bool has_long_location = false;  // A "location" tag of three or more items
  records::FenwoldListingProduct product;
  std::optional<records::FenwoldListingLocation> location;
  // Held apart from the location because a "g" tag may come before the "location" tag it belongs
  // to.
  std::optional<std::string> geohash;
  // Stays absent, not an empty list, when no "image" tag gave a usable entry.
  std::optional<std::vector<records::FenwoldListingImage>> images;
  std::optional<records::FenwoldListingStatus> status;
  std::optional<records::FenwoldListingDeliveryMethod> delivery;
  std::optional<fenwold_core::decimal::FenwoldCoreDecimal> inventory;
  std::optional<std::uint64_t> expires_at;
  std::optional<std::uint64_t> availability_start;
  std::optional<std::vector<fenwold_core::discount::FenwoldCoreDiscount>> discounts;
  std::optional<std::string> primary_bin_id;
  // Gathers the "fenwold:bin" and "fenwold:price" tags, which describe a bin in two halves.
  bin_drafts::BinDrafts bins;
};

using TagReader = Parsed<void> (*)(TagPass&, const Tag&);

// The cleaned item, or the empty text when it is missing or cleans away.
std::string cleaned_or_empty(const Tag& tag, std::size_t index) {
  const std::string* text = item(tag, index);
  return text ? clean_value(*text).value_or("") : "";
}

// The field is a template argument, so each instantiation is a plain function that fits TagReader.
// The first value that is not blank is kept, and a missing one is no error here: the field just
// stays empty.
template <std::string records::FenwoldListingProduct::*Field>
Parsed<void> read_required_text(TagPass& pass, const Tag& tag) {
  std::string& field = pass.product.*Field;
  if (is_blank(field)) {
    if (const std::string* text = item(tag, 1)) {
      field = clean_value(*text).value_or(field);
    }
  }
  return {};
}

// An item that cleans away leaves the field absent, so a later tag of the same name can still fill
// it.
template <std::optional<std::string> records::FenwoldListingProduct::*Field>
Parsed<void> read_optional_text(TagPass& pass, const Tag& tag) {
  set_optional(pass.product.*Field, item(tag, 1));
  return {};
}

// The tag must have at least two items, which read_location ensures. The primary text is kept as
// written, while the other parts are cleaned.
Parsed<records::FenwoldListingLocation> listing_location_of(const Tag& tag) {
  if (is_blank(tag[1])) {
    return invalid_tag("location");
  }
  records::FenwoldListingLocation location;
  location.primary = tag[1];
  const std::array parts{&records::FenwoldListingLocation::city,
                         &records::FenwoldListingLocation::region,
                         &records::FenwoldListingLocation::country};
  // City, region and country sit at items 2, 3 and 4. With "location", "Farm", "Oslo" the primary
  // is "Farm", the city "Oslo", and the other two stay absent; items past the fourth are ignored.
  for (std::size_t index = 0; index < parts.size(); ++index) {
    if (const std::string* text = item(tag, index + 2)) {
      location.*parts[index] = clean_value(*text);
    }
  }
  return location;
}

// A long tag is always the listing location; a two-item tag is it only
// while none was read and no long tag exists, else the product's location.
Parsed<void> read_location(TagPass& pass, const Tag& tag) {
  if (tag.size() < 2) {
    return {};
  }
  if (tag.size() == 2 && (pass.location || pass.has_long_location)) {
    set_optional(pass.product.location, &tag[1]);
    return {};
  }
  // A later long tag replaces the whole location, so parts of two tags are never mixed.
  auto location = listing_location_of(tag);
  FENWOLD_TRY(location);
  pass.location = std::move(*location);
  return {};
}

// The last usable geohash wins; a missing item or one that cleans away keeps the earlier value.
Parsed<void> read_geohash(TagPass& pass, const Tag& tag) {
  if (const std::string* text = item(tag, 1)) {
    if (auto geohash = clean_value(*text)) {
      pass.geohash = std::move(geohash);
    }
  }
  return {};
}

// "{w}x{h}", else no size.
std::optional<records::FenwoldListingImageSize> image_size_of(const std::string* text) {
  if (text == nullptr) {
    return std::nullopt;
  }
  const std::string_view size = *text;
  const std::size_t x = size.find('x');
  if (x == std::string_view::npos) {
    return std::nullopt;
  }
  // For "800x600" the split is at index 3, giving 800 and 600. For "800x600x2" the second part is
  // "600x2", which read_unsigned refuses, so there is no size.
  const auto w = read_unsigned<std::uint32_t>(size.substr(0, x));
  const auto h = read_unsigned<std::uint32_t>(size.substr(x + 1));
  if (!w || !h) {
    return std::nullopt;
  }
  return records::FenwoldListingImageSize{*w, *h};
}

Parsed<void> read_image(TagPass& pass, const Tag& tag) {
  if (tag.size() < 2) {
    return invalid_tag("image");
  }
  // A blank address is skipped without error, unlike a missing one. A size that cannot be read
  // does not cost the image its place in the list.
  if (is_blank(tag[1])) {
    return {};
  }
  if (!pass.images) {
    pass.images.emplace();
  }
  pass.images->push_back({tag[1], image_size_of(item(tag, 2))});
  return {};
}

// Letter case does not matter, so "SOLD" counts as sold, and other words are stored in lower case.
// A tag without a usable word still sets a status, Other with empty text, and the last tag wins.
Parsed<void> read_status(TagPass& pass, const Tag& tag) {
  std::string word = fenwold::platform::text::ascii_lower(cleaned_or_empty(tag, 1));
  if (word == "active") {
    pass.status = records::FenwoldListingStatus(records::FenwoldListingStatus::Active{});
  } else if (word == "sold") {
    pass.status = records::FenwoldListingStatus(records::FenwoldListingStatus::Sold{});
  } else {
    pass.status = records::FenwoldListingStatus(
        records::FenwoldListingStatus::Other{std::move(word)});
  }
  return {};
}

Parsed<void> read_delivery(TagPass& pass, const Tag& tag) {
  using Method = records::FenwoldListingDeliveryMethod;
  const std::string word = cleaned_or_empty(tag, 1);
  if (word == "pickup") {
    pass.delivery = Method(Method::Pickup{});
  } else if (word == "local_delivery") {
    pass.delivery = Method(Method::LocalDelivery{});
  } else if (word == "shipping") {
    pass.delivery = Method(Method::Shipping{});
  } else if (word == "other") {
    // Here the detail comes from item 2, so "other", "drone" gives the same result as the bare
    // word "drone" in the branch below.
    pass.delivery = Method(Method::Other{cleaned_or_empty(tag, 2)});
  } else {
    pass.delivery = Method(Method::Other{word});
  }
  return {};
}

Parsed<void> read_inventory(TagPass& pass, const Tag& tag) {
  if (tag.size() < 2) {
    return invalid_tag("inventory");
  }
  // The text is parsed without cleaning. The sign is not looked at here; validate_listing_event
  // refuses a negative inventory.
  auto amount = parse_decimal(tag[1], "inventory");
  FENWOLD_TRY(amount);
  pass.inventory = *amount;
  return {};
}

// Reads a count of seconds into the chosen field, with the last tag winning. Name appears just in
// errors, so it must match the tag name that the table pairs with this instantiation.
template <std::optional<std::uint64_t> TagPass::*Field, const std::string_view& Name>
Parsed<void> read_time(TagPass& pass, const Tag& tag) {
  if (tag.size() < 2) {
    return invalid_tag(Name);
  }
  const auto seconds = read_unsigned<std::uint64_t>(tag[1]);
  if (!seconds) {
    return invalid_number(Name);
  }
  pass.*Field = *seconds;
  return {};
}

// These names are passed to read_time by reference, which a template argument allows for objects
// of static storage, as a std::string_view cannot itself be a template value.
constexpr std::string_view expires_at_name = "expires_at";
constexpr std::string_view availability_start_name = "fenwold:availability_start";

Parsed<void> read_discount(TagPass& pass, const Tag& tag) {
  if (tag.size() < 2) {
    return invalid_tag("fenwold:discount");
  }
  auto discount =
      fenwold::platform::json::from_json<fenwold_core::discount::FenwoldCoreDiscount>(tag[1]);
  if (!discount) {
    return std::unexpected(ParseError(ParseError::InvalidDiscount{"fenwold:discount"}));
  }
  // The list is created with the first good discount, so no tags means an absent list. Entries
  // keep tag order.
  if (!pass.discounts) {
    pass.discounts.emplace();
  }
  pass.discounts->push_back(std::move(*discount));
  return {};
}

// Repeats must agree with the first value.
Parsed<void> read_primary_bin(TagPass& pass, const Tag& tag) {
  const std::string* text = item(tag, 1);
  auto bin_id = text ? clean_value(*text) : std::nullopt;
  // An id that is missing or cleans away is refused like a conflicting one, and the comparison is
  // between cleaned ids.
  if (!bin_id || (pass.primary_bin_id && *pass.primary_bin_id != *bin_id)) {
    return invalid_tag("fenwold:primary_bin");
  }
  pass.primary_bin_id = std::move(bin_id);
  return {};
}

Parsed<void> read_bin(TagPass& pass, const Tag& tag) {
  return pass.bins.read_bin_tag(tag);
}

Parsed<void> read_price(TagPass& pass, const Tag& tag) {
  return pass.bins.read_price_tag(tag);
}

struct TagRule {
  std::string_view name;
  TagReader read;
};

using Product = records::FenwoldListingProduct;

// The size must equal the number of entries. A spare slot would have an empty name and a null
// reader, and a tag whose first item is empty would match it. The identifying tags such as "d" and
// "a" are not listed, since their values arrive in the ListingIdentity.
constexpr std::array<TagRule, 20> tag_rules{{
    {"key", read_required_text<&Product::key>},
    {"title", read_required_text<&Product::title>},
    {"category", read_required_text<&Product::category>},
    {"summary", read_optional_text<&Product::summary>},
    {"process", read_optional_text<&Product::process>},
    {"lot", read_optional_text<&Product::lot>},
    {"profile", read_optional_text<&Product::profile>},
    {"year", read_optional_text<&Product::year>},
    {"location", read_location},
    {"g", read_geohash},
    {"image", read_image},
    {"status", read_status},
    {"delivery", read_delivery},
    {"inventory", read_inventory},
    {"expires_at", read_time<&TagPass::expires_at, expires_at_name>},
    {"fenwold:availability_start",
     read_time<&TagPass::availability_start, availability_start_name>},
    {"fenwold:discount", read_discount},
    {"fenwold:primary_bin", read_primary_bin},
    {"fenwold:bin", read_bin},
    {"fenwold:price", read_price},
}};

// A status outranks the times: with "active" and an expiry of 500 the result is Status and the 500
// is dropped. Without a status, one bound is enough for a window and the other may be absent.
std::optional<records::FenwoldListingAvailability> availability_of(const TagPass& pass) {
  if (pass.status) {
    return records::FenwoldListingAvailability(
        records::FenwoldListingAvailability::Status{*pass.status});
  }
  if (pass.availability_start || pass.expires_at) {
    return records::FenwoldListingAvailability(
        records::FenwoldListingAvailability::Window{pass.availability_start,
                                                    pass.expires_at});
  }
  return std::nullopt;
}

}  // namespace

std::expected<records::FenwoldListing, fenwold_events::trade::FenwoldTradeListingParseError>
listing_from_tags(const TagList& tags, const ListingIdentity& identity) {
  if (!fenwold_events_codec::d_tag::is_d_tag_base64url(identity.d_tag)) {
    return invalid_tag("d");
  }
  TagPass pass;
  // Scanned ahead of the main loop because a short "location" tag may precede the long one. Given
  // "location", "A" and then "location", "B", "C", the "A" must go to the product.
  pass.has_long_location = std::ranges::any_of(tags, [](const Tag& tag) {
    return tag.size() >= 3 && tag.front() == "location";
  });
  for (const Tag& tag : tags) {
    if (tag.empty()) {
      continue;
    }
    const auto rule = std::ranges::find(tag_rules, tag.front(), &TagRule::name);
    // Tags with no rule are passed over, so unfamiliar names do not fail the listing.
    if (rule == tag_rules.end()) {
      continue;
    }
    FENWOLD_TRY(rule->read(pass, tag));
  }

  // This overwrites nothing a reader set, and a geohash without a location is dropped.
  if (pass.location) {
    pass.location->geohash = pass.geohash;
  }
  if (identity.seller_pubkey != identity.farm.pubkey) {
    return invalid_tag("p");
  }
  if (!pass.primary_bin_id) {
    return missing_tag("fenwold:primary_bin");
  }
  auto bins = pass.bins.finish();
  FENWOLD_TRY(bins);
  // The primary id must name a completed bin, which also rules out a listing with no bins.
  if (std::ranges::find(*bins, *pass.primary_bin_id,
                        &records::FenwoldListingBin::bin_id) == bins->end()) {
    return invalid_tag("fenwold:primary_bin");
  }
  // Values are given in the order of the record's members. availability_of reads the status and
  // the two times, none of which is moved from here.
  return records::FenwoldListing{identity.d_tag,
                                 identity.farm,
                                 std::move(pass.product),
                                 std::move(*pass.primary_bin_id),
                                 std::move(*bins),
                                 identity.resource_area,
                                 identity.plot,
                                 std::move(pass.discounts),
                                 pass.inventory,
                                 availability_of(pass),
                                 std::move(pass.delivery),
                                 std::move(pass.location),
                                 std::move(pass.images)};
}

}  // namespace fenwold_trade::listing::codec
