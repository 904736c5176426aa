/*
 * Orders a listing's bins and writes the tags of each one. A bin's price and quantity must already
 * be in canonical units; both tags are built before either is appended, and the primary bin gets a
 * further total price tag. Display values are optional, but each amount must come together with
 * its unit. Failures are reported as an empty required field that names the part at fault, even
 * when the value is present but unacceptable.
 */
#include "listing_bin_tags.hpp"

#include <algorithm>
#include <string>

#include "fenwold/platform/result/try.hpp"
#include "fenwold_events_codec/listing/tags.hpp"
#include "listing_price.hpp"
#include "required_field.hpp"

namespace fenwold_events_codec::listing {

using error::EventEncodeError;
using fenwold_core::unit::FenwoldCoreUnit;
using fenwold_events::listing::FenwoldListingBin;

namespace {

std::unexpected<EventEncodeError> empty(std::string_view field) {
  return std::unexpected(
      EventEncodeError(EventEncodeError::EmptyRequiredField{field}));
}

bool is_canonical(FenwoldCoreUnit unit) {
  return fenwold_core::unit::canonical_unit(unit) == unit;
}

std::string unit_code(FenwoldCoreUnit unit) {
  return std::string(fenwold_core::unit::to_string(unit));
}

// The price of one canonical unit, with the display price when given.
std::expected<wire::Tag, EventEncodeError> price_tag(
    const FenwoldListingBin& bin) {
  const auto& price = bin.price_per_canonical_unit;
  // The price must be for exactly one canonical unit. A price per 2 units is refused here, not
  // rescaled.
  if (!is_canonical(price.quantity.unit) ||
      price.quantity.amount != fenwold_core::decimal::FenwoldCoreDecimal(1)) {
    return empty("bin.price_per_canonical_unit");
  }
  wire::Tag tag{"fenwold:price",
                bin.bin_id,
                price.amount.amount.to_string(),
                std::string(price.amount.currency.code()),
                price.quantity.amount.to_string(),
                unit_code(price.quantity.unit)};
  // The display price and its unit go together, so the tag has six elements without them and eight
  // with them. The display price must share the currency of the main price, because the tag
  // carries a single currency code.
  if (bin.display_price) {
    if (!bin.display_price_unit) {
      return empty("bin.display_price_unit");
    }
    if (bin.display_price->currency != price.amount.currency) {
      return empty("bin.display_price");
    }
    tag.push_back(bin.display_price->amount.to_string());
    tag.push_back(unit_code(*bin.display_price_unit));
  } else if (bin.display_price_unit) {
    return empty("bin.display_price");
  }
  return tag;
}

// A display label that is blank or the word "null" counts as absent, so the quantity's own label
// is tried next.
std::optional<std::string> bin_label(const FenwoldListingBin& bin) {
  if (bin.display_label) {
    if (auto label = tags::clean_value(*bin.display_label)) {
      return label;
    }
  }
  return bin.quantity.label ? tags::clean_value(*bin.quantity.label)
                            : std::nullopt;
}

// The quantity in its canonical unit, with the display amount and the label.
std::expected<wire::Tag, EventEncodeError> bin_tag(
    const FenwoldListingBin& bin) {
  if (!is_canonical(bin.quantity.unit)) {
    return empty("bin.quantity");
  }
  wire::Tag tag{"fenwold:bin", bin.bin_id, bin.quantity.amount.to_string(),
                unit_code(bin.quantity.unit)};
  if (bin.display_amount) {
    if (!bin.display_unit) {
      return empty("bin.display_unit");
    }
    tag.push_back(bin.display_amount->to_string());
    tag.push_back(unit_code(*bin.display_unit));
  } else if (bin.display_unit) {
    return empty("bin.display_amount");
  }
  // The label goes last, so its index depends on the display pair: 4 without the pair, 6 with it.
  // A tag of five elements therefore has a label but no display amount.
  if (auto label = bin_label(bin)) {
    tag.push_back(std::move(*label));
  }
  return tag;
}

}  // namespace

std::vector<const FenwoldListingBin*> bins_primary_first(
    const std::vector<FenwoldListingBin>& bins,
    std::string_view primary_bin_id) {
  std::vector<const FenwoldListingBin*> ordered;
  ordered.reserve(bins.size());
  for (const FenwoldListingBin& bin : bins) {
    // The pointers refer into the caller's vector, which must outlive the result and must not be
    // resized while it is in use.
    ordered.push_back(&bin);
  }
  const auto primary =
      std::ranges::find_if(ordered, [&](const FenwoldListingBin* bin) {
        return bin->bin_id == primary_bin_id;
      });
  if (primary != ordered.end()) {
    // A rotation keeps the other bins in order: a, b, c with primary c becomes c, a, b, where a
    // swap would give c, b, a.
    std::rotate(ordered.begin(), primary, primary + 1);
  }
  return ordered;
}

std::expected<void, EventEncodeError> push_bin_tags(
    wire::TagList& tags, const FenwoldListingBin& bin,
    std::string_view primary_bin_id) {
  if (auto named = required_field::require_not_blank(bin.bin_id, "bin_id");
      !named) {
    return named;
  }
  // The price is checked before the quantity, so its error wins when both are wrong, although the
  // quantity tag is appended first.
  auto price = price_tag(bin);
  FENWOLD_TRY(price);
  auto quantity = bin_tag(bin);
  FENWOLD_TRY(quantity);
  tags.push_back(std::move(*quantity));
  tags.push_back(std::move(*price));
  if (bin.bin_id == primary_bin_id) {
    // A failure here comes after two tags were appended, so the caller has to discard the list on
    // error.
    auto nip99 = nip99_price_tag(bin);
    FENWOLD_TRY(nip99);
    tags.push_back(std::move(*nip99));
  }
  return {};
}

}  // namespace fenwold_events_codec::listing
