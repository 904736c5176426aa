/*
 * Decides whether an event is a complete listing and flattens it into a FenwoldTradeListing. The
 * event is decoded first, then its parts are checked one after another, and the first failure is
 * returned as its own error. The result carries trimmed texts and the primary bin's quantity and
 * price beside the full decoded listing. Decoding accepts more than this does: a missing title or
 * inventory, for instance, is refused here and not there.
 */
#include "fenwold_trade/listing/validation.hpp"

#include <algorithm>

#include <fmt/format.h>

#include <fenwold/platform/text/white_space.hpp>
#include <fenwold_events_codec/kinds.hpp>
#include <fenwold_trade/listing/codec.hpp>

#include "listing_tag_values.hpp"

namespace fenwold_trade::listing::validation {

namespace {

using fenwold::platform::text::trim_white_space;
using fenwold_core::decimal::FenwoldCoreDecimal;
using fenwold_events::listing::FenwoldListingBin;
using Error = fenwold_events::trade::FenwoldTradeListingValidationError;
namespace kinds = fenwold_events_codec::kinds;

std::string trimmed(std::string_view text) { return std::string(trim_white_space(text)); }

bool is_listing_kind(std::uint32_t kind) {
  return kind == kinds::listing || kind == kinds::listing_draft;
}

// The category, or the key when the category is blank.
std::string product_type_of(const fenwold_events::listing::FenwoldListingProduct& product) {
  // With a category of blanks and the key "coffee" the result is "coffee"; if both are blank it is
  // empty, which the caller reports as MissingProductType.
  std::string category = trimmed(product.category);
  return category.empty() ? trimmed(product.key) : category;
}

// Zero passes, as the sign alone is tested.
bool is_valid_quantity(const FenwoldListingBin& bin) {
  return !bin.quantity.amount.is_sign_negative() &&
         tag_values::is_canonical(bin.quantity.unit);
}

// The price of one canonical unit, the quantity's unit.
bool is_valid_price(const FenwoldListingBin& bin) {
  // For a quantity of 1000 g, a price per 1 g passes, while a price per 100 g or per 1 ml fails.
  const auto& price = bin.price_per_canonical_unit;
  return tag_values::is_canonical(price.quantity.unit) &&
         price.quantity.amount == FenwoldCoreDecimal(1) &&
         !price.amount.amount.is_sign_negative() &&
         price.quantity.unit == bin.quantity.unit;
}

}  // namespace

std::expected<FenwoldTradeListing, Error> validate_listing_event(
    const fenwold_events::FenwoldNostrEvent& event) {
  if (!is_listing_kind(event.kind)) {
    return std::unexpected(Error(Error::InvalidKind{event.kind}));
  }
  auto decoded = codec::listing_from_event_parts(event.tags, event.content);
  if (!decoded) {
    return std::unexpected(Error(Error::ParseError{std::move(decoded).error()}));
  }
  fenwold_events::listing::FenwoldListing& listing = *decoded;
  std::string listing_id = trimmed(listing.d_tag);
  // Decoding ties the farm to the "p" tag, and this ties it to the event's author, so the listing
  // must come from the farm's own key.
  if (listing.farm.pubkey != event.author) {
    return std::unexpected(Error(Error::InvalidSeller{}));
  }
  // The address joins kind, author and the trimmed id with colons, so a draft and a published
  // listing with the same id get different addresses.
  std::string listing_addr = fmt::format("{}:{}:{}", event.kind, event.author, listing_id);

  std::string title = trimmed(listing.product.title);
  if (title.empty()) {
    return std::unexpected(Error(Error::MissingTitle{}));
  }
  // The product's summary serves as the description, and an absent one is treated like a blank
  // one.
  std::string description = trimmed(listing.product.summary.value_or(""));
  if (description.empty()) {
    return std::unexpected(Error(Error::MissingDescription{}));
  }
  std::string product_type = product_type_of(listing.product);
  if (product_type.empty()) {
    return std::unexpected(Error(Error::MissingProductType{}));
  }
  // Content given as JSON does not pass through listing_from_tags, so its bins and primary bin
  // must be checked here.
  if (listing.bins.empty()) {
    return std::unexpected(Error(Error::MissingBins{}));
  }
  std::string primary_bin_id = trimmed(listing.primary_bin_id);
  // The wanted id is trimmed but the bin ids are compared as they stand, so a bin id with outer
  // white space does not match.
  const auto primary = std::ranges::find(listing.bins, primary_bin_id, &FenwoldListingBin::bin_id);
  if (primary_bin_id.empty() || primary == listing.bins.end()) {
    return std::unexpected(Error(Error::MissingPrimaryBin{}));
  }
  // The quantity and price rules are applied to the primary bin; the other bins go through
  // unexamined here.
  if (!is_valid_quantity(*primary)) {
    return std::unexpected(Error(Error::InvalidBin{}));
  }
  if (!is_valid_price(*primary)) {
    return std::unexpected(Error(Error::InvalidPrice{}));
  }
  // Absent and negative inventory are separate errors, and zero is accepted.
  if (!listing.inventory_available) {
    return std::unexpected(Error(Error::MissingInventory{}));
  }
  if (listing.inventory_available->is_sign_negative()) {
    return std::unexpected(Error(Error::InvalidInventory{}));
  }
  if (!listing.availability) {
    return std::unexpected(Error(Error::MissingAvailability{}));
  }
  if (!listing.location) {
    return std::unexpected(Error(Error::MissingLocation{}));
  }
  if (!listing.delivery_method) {
    return std::unexpected(Error(Error::MissingDeliveryMethod{}));
  }

  // primary points into listing.bins, and the listing is moved into the result as its last member,
  // so what the summary needs is copied out first.
  const fenwold_core::quantity::FenwoldCoreQuantity quantity = primary->quantity;
  const fenwold_core::money::FenwoldCoreMoney price = primary->price_per_canonical_unit.amount;
  const fenwold_core::decimal::FenwoldCoreDecimal inventory = *listing.inventory_available;
  auto availability = *listing.availability;
  auto location = *listing.location;
  auto delivery_method = *listing.delivery_method;
  return FenwoldTradeListing{std::move(listing_id),
                             std::move(listing_addr),
                             event.author,
                             std::move(title),
                             std::move(description),
                             std::move(product_type),
                             std::move(primary_bin_id),
                             quantity,
                             price,
                             quantity.unit,
                             inventory,
                             std::move(availability),
                             std::move(location),
                             std::move(delivery_method),
                             std::move(listing)};
}

}  // namespace fenwold_trade::listing::validation
