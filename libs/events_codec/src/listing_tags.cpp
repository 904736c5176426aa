/*
 * Builds the complete tag list of a listing. Identifiers and references are checked before the
 * first tag is made; then identity, product, bin, discount, offer, location and image tags are
 * appended in that order to one local list. Bins and discounts can still fail during this phase,
 * and the unfinished list is then dropped and the error returned. Optional texts pass through
 * clean_value, which treats blank text and the word "null" as absent, so they are left out without
 * an error.
 */
#include <array>
#include <string>

#include <fmt/format.h>
#include <fenwold/platform/text/ascii_case.hpp>
#include <fenwold/platform/text/white_space.hpp>

#include "compact_json.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold_events_codec/kinds.hpp"
#include "fenwold_events_codec/listing/tags.hpp"
#include "listing_bin_tags.hpp"
#include "required_field.hpp"

namespace fenwold_events_codec::listing::tags {

using error::EventEncodeError;
using fenwold_events::listing::FenwoldListing;
using fenwold_events::listing::FenwoldListingAvailability;
using fenwold_events::listing::FenwoldListingDeliveryMethod;
using fenwold_events::listing::FenwoldListingProduct;
using fenwold_events::listing::FenwoldListingStatus;

namespace {

using Check = std::expected<void, EventEncodeError>;

// A reference's public key must not be blank and its d tag must be one.
Check check_reference(std::string_view pubkey, std::string_view d_tag,
                      std::string_view pubkey_field,
                      std::string_view d_tag_field) {
  if (auto author = required_field::require_not_blank(pubkey, pubkey_field);
      !author) {
    return author;
  }
  return required_field::require_d_tag(d_tag, d_tag_field);
}

// The checks made before any tag is built, in their order.
Check check_listing(const FenwoldListing& listing) {
  // The order of these checks decides which error is reported when several fields are wrong, since
  // the first failure returns.
  if (auto valid = required_field::require_d_tag(listing.d_tag, "d"); !valid) {
    return valid;
  }
  if (auto primary = required_field::require_not_blank(listing.primary_bin_id,
                                                       "primary_bin_id");
      !primary) {
    return primary;
  }
  if (listing.bins.empty()) {
    return std::unexpected(EventEncodeError::EmptyRequiredField{"bins"});
  }
  if (auto farm = check_reference(listing.farm.pubkey, listing.farm.d_tag,
                                  "farm.pubkey", "farm.d_tag");
      !farm) {
    return farm;
  }
  // The resource area and the plot are optional, but one that is present must be a complete
  // reference with both key and d tag.
  if (listing.resource_area) {
    if (auto area = check_reference(
            listing.resource_area->pubkey, listing.resource_area->d_tag,
            "resource_area.pubkey", "resource_area.d_tag");
        !area) {
      return area;
    }
  }
  if (listing.plot) {
    return check_reference(listing.plot->pubkey, listing.plot->d_tag,
                           "plot.pubkey", "plot.d_tag");
  }
  return {};
}

// Joins the parts with colons, so kind 1, key "k" and d tag "x" give "1:k:x".
std::string address(std::uint32_t kind, std::string_view pubkey,
                    std::string_view d_tag) {
  return fmt::format("{}:{}:{}", kind, pubkey, d_tag);
}

void push_identity_tags(wire::TagList& tags, const FenwoldListing& listing) {
  wire::push_tag(tags, "d", listing.d_tag);
  // The farm's public key appears twice, alone in "p" and inside the farm's address in "a".
  wire::push_tag(tags, "p", listing.farm.pubkey);
  wire::push_tag(tags, "a",
                 address(kinds::farm, listing.farm.pubkey, listing.farm.d_tag));
  if (listing.resource_area) {
    wire::push_tag(tags, "fenwold:resource_area",
                   address(kinds::resource_area, listing.resource_area->pubkey,
                           listing.resource_area->d_tag));
  }
  if (listing.plot) {
    wire::push_tag(
        tags, "fenwold:plot",
        address(kinds::plot, listing.plot->pubkey, listing.plot->d_tag));
  }
}

// Pairs a tag name with a pointer to the product member that supplies its text, so a single loop
// can handle the optional fields.
struct OptionalProductText {
  std::string_view tag;
  std::optional<std::string> FenwoldListingProduct::*text;
};

// The row order is the order of the tags. The "location" row is the product's own text and is
// separate from the "location" tag that push_location_tags builds from the listing's location.
constexpr std::array<OptionalProductText, 6> optional_product_texts{{
    {"summary", &FenwoldListingProduct::summary},
    {"process", &FenwoldListingProduct::process},
    {"lot", &FenwoldListingProduct::lot},
    {"location", &FenwoldListingProduct::location},
    {"profile", &FenwoldListingProduct::profile},
    {"year", &FenwoldListingProduct::year},
}};

void push_product_tags(wire::TagList& tags,
                       const FenwoldListingProduct& product) {
  // These three go through the same cleaning as the optional texts, so a blank title drops its tag
  // and does not fail the listing.
  push_tag_value(tags, "key", product.key);
  push_tag_value(tags, "title", product.title);
  push_tag_value(tags, "category", product.category);
  for (const OptionalProductText& row : optional_product_texts) {
    if (const std::optional<std::string>& text = product.*row.text) {
      push_tag_value(tags, row.tag, *text);
    }
  }
}

// Stops at the first bin that fails. With the primary bin moved to the front, its tags precede
// those of the other bins and its errors are found first.
Check push_all_bin_tags(wire::TagList& tags, const FenwoldListing& listing) {
  for (const auto* bin :
       bins_primary_first(listing.bins, listing.primary_bin_id)) {
    if (auto pushed = push_bin_tags(tags, *bin, listing.primary_bin_id);
        !pushed) {
      return pushed;
    }
  }
  return {};
}

Check push_discount_tags(wire::TagList& tags, const FenwoldListing& listing) {
  if (!listing.discounts) {
    return {};
  }
  for (const auto& discount : *listing.discounts) {
    std::optional<std::string> text = compact_json(discount);
    // A discount that cannot be written as JSON fails the whole listing; it is not skipped, unlike
    // an unusable image.
    if (!text) {
      return std::unexpected(EventEncodeError::Json{});
    }
    wire::push_tag(tags, "fenwold:discount", *text);
  }
  return {};
}

// Has one overload per status alternative and no catch-all, so an alternative without an overload
// stops the std::visit call from compiling.
struct StatusText {
  std::string operator()(const FenwoldListingStatus::Active&) const {
    return "active";
  }
  std::string operator()(const FenwoldListingStatus::Sold&) const {
    return "sold";
  }
  // A custom status is passed on as it stands, without the trimming or "null" test of clean_value.
  std::string operator()(const FenwoldListingStatus::Other& other) const {
    return other.value;
  }
};

// Appends through a reference to the caller's list, because a window can produce zero, one or two
// tags and a single return value would not fit.
struct AvailabilityTags {
  wire::TagList& tags;

  void operator()(const FenwoldListingAvailability::Status& status) const {
    wire::push_tag(tags, "status", std::visit(StatusText{}, status.status));
  }
  void operator()(const FenwoldListingAvailability::Window& window) const {
    // Each end is independent: an open-ended window writes just the bound it has.
    if (window.start) {
      wire::push_tag(tags, "fenwold:availability_start",
                     std::to_string(*window.start));
    }
    if (window.end) {
      wire::push_tag(tags, "expires_at", std::to_string(*window.end));
    }
  }
};

struct DeliveryTag {
  wire::Tag operator()(const FenwoldListingDeliveryMethod::Pickup&) const {
    return {"delivery", "pickup"};
  }
  wire::Tag operator()(
      const FenwoldListingDeliveryMethod::LocalDelivery&) const {
    return {"delivery", "local_delivery"};
  }
  wire::Tag operator()(const FenwoldListingDeliveryMethod::Shipping&) const {
    return {"delivery", "shipping"};
  }
  // Another method keeps its own text in a third element, after the fixed word "other".
  wire::Tag operator()(const FenwoldListingDeliveryMethod::Other& other) const {
    return {"delivery", "other", other.method};
  }
};

// Each tag group needs both its option switched on and a value in the listing; otherwise it is
// left out without an error.
void push_offer_tags(wire::TagList& tags, const FenwoldListing& listing,
                     const ListingTagOptions& options) {
  if (options.include_inventory && listing.inventory_available) {
    wire::push_tag(tags, "inventory", listing.inventory_available->to_string());
  }
  if (options.include_availability && listing.availability) {
    std::visit(AvailabilityTags{tags}, *listing.availability);
  }
  if (options.include_delivery && listing.delivery_method) {
    tags.push_back(std::visit(DeliveryTag{}, *listing.delivery_method));
  }
}

void push_location_tags(wire::TagList& tags, const FenwoldListing& listing,
                        const ListingTagOptions& options) {
  if (!listing.location) {
    return;
  }
  const auto& location = *listing.location;
  // The primary text decides for the whole location. Without it the city, region, country and
  // geographic tags are dropped too, even when coordinates are present.
  std::optional<std::string> primary = clean_value(location.primary);
  if (!primary) {
    return;
  }
  wire::Tag tag{"location", std::move(*primary)};
  for (const std::optional<std::string>* part :
       {&location.city, &location.region, &location.country}) {
    // Missing parts are skipped without a placeholder, so later ones move up. With no city, the
    // region directly follows the primary text, and a position in the tag does not tell which part
    // it holds.
    if (!*part) {
      continue;
    }
    if (std::optional<std::string> cleaned = clean_value(**part)) {
      tag.push_back(std::move(*cleaned));
    }
  }
  tags.push_back(std::move(tag));
  // The geographic tags follow the "location" tag, and this call is reached only when that tag was
  // written.
  push_location_geotags(tags, listing, options);
}

void push_image_tags(wire::TagList& tags, const FenwoldListing& listing) {
  if (!listing.images) {
    return;
  }
  for (const auto& image : *listing.images) {
    std::optional<std::string> url = clean_value(image.url);
    // An image without a usable address is passed over, and the remaining images are still
    // written.
    if (!url) {
      continue;
    }
    wire::Tag tag{"image", std::move(*url)};
    // A size of 800 by 600 adds a third element "800x600"; without a size the tag ends at the
    // address.
    if (image.size) {
      tag.push_back(fmt::format("{}x{}", image.size->w, image.size->h));
    }
    tags.push_back(std::move(tag));
  }
}

bool is_null_word(std::string_view text) {
  return fenwold::platform::text::equals_ignoring_ascii_case(text, "null");
}

}  // namespace

// Trims first and then compares the whole text, so " Null " counts as absent while "nullable" is
// kept. The result is a copy, independent of the lifetime of the text passed in.
std::optional<std::string> clean_value(std::string_view text) {
  const std::string_view trimmed =
      fenwold::platform::text::trim_white_space(text);
  if (trimmed.empty() || is_null_word(trimmed)) {
    return std::nullopt;
  }
  return std::string(trimmed);
}

void push_tag_value(wire::TagList& tags, std::string_view name,
                    std::string_view text) {
  if (std::optional<std::string> cleaned = clean_value(text)) {
    wire::push_tag(tags, name, *cleaned);
  }
}

std::expected<wire::TagList, EventEncodeError> listing_tags_with_options(
    const FenwoldListing& listing, const ListingTagOptions& options) {
  // Must come first, as the steps below use the d tags and keys without testing them again.
  FENWOLD_TRY(check_listing(listing));
  wire::TagList tags;
  push_identity_tags(tags, listing);
  push_product_tags(tags, listing.product);
  wire::push_tag(tags, "fenwold:primary_bin", listing.primary_bin_id);
  // The primary bin's id is announced in the tag just before, so it precedes the tags of the bins
  // themselves.
  FENWOLD_TRY(push_all_bin_tags(tags, listing));
  FENWOLD_TRY(push_discount_tags(tags, listing));
  push_offer_tags(tags, listing, options);
  push_location_tags(tags, listing, options);
  push_image_tags(tags, listing);
  return tags;
}

}  // namespace fenwold_events_codec::listing::tags
