/*
 * Collects a listing's bins from separate bin and price tags. Each tag is checked and merged into
 * a draft found by its bin id, so the two tags of a bin may come in either order. Only finish,
 * called after the last tag, can tell whether a draft is complete, and it turns the drafts into
 * bins in the order their ids first appeared.
 */
#include "fenwold/platform/result/try.hpp"
#include "listing_bin_drafts.hpp"

#include <algorithm>

#include <fenwold_core/currency.hpp>
#include <fenwold_trade/listing/codec.hpp>

namespace fenwold_trade::listing::bin_drafts {

namespace {

using namespace tag_values;

constexpr std::string_view bin_tag_name = "fenwold:bin";
constexpr std::string_view price_tag_name = "fenwold:price";

// Reads item 1 without a size check, so callers must check the tag's length first.
Parsed<std::string> bin_id_of(const fenwold_events_codec::wire::Tag& tag,
                              std::string_view name) {
  auto id = codec::clean_value(tag[1]);
  if (!id) {
    return invalid_tag(name);
  }
  return std::move(*id);
}

Parsed<fenwold_core::currency::FenwoldCoreCurrency> parse_currency(
    std::string_view text) {
  auto currency = fenwold_core::currency::FenwoldCoreCurrency::from_str(text);
  if (!currency) {
    return std::unexpected(ParseError(ParseError::InvalidCurrency{}));
  }
  return *currency;
}

}  // namespace

// Finds the draft by exact id or appends an empty one. The reference points into drafts_, so use
// it before the next call, which may add an element.
BinDraft& BinDrafts::upsert_bin(const std::string& bin_id) {
  const auto found = std::ranges::find(drafts_, bin_id, &BinDraft::bin_id);
  if (found != drafts_.end()) {
    return *found;
  }
  drafts_.push_back(BinDraft{bin_id, {}, {}, {}, {}, {}, {}, {}});
  return drafts_.back();
}

Parsed<void> BinDrafts::read_bin_tag(const fenwold_events_codec::wire::Tag& tag) {
  if (tag.size() < 4 || tag.size() > 7) {
    return invalid_tag(bin_tag_name);
  }
  auto bin_id = bin_id_of(tag, bin_tag_name);
  FENWOLD_TRY(bin_id);
  auto amount = parse_decimal(tag[2], bin_tag_name);
  FENWOLD_TRY(amount);
  auto unit = parse_unit(tag[3]);
  FENWOLD_TRY(unit);
  if (!is_canonical(*unit)) {
    return invalid_tag(bin_tag_name);
  }
  BinDraft& draft = upsert_bin(*bin_id);
  // A second bin tag with the same id is an error and does not overwrite the first. A draft
  // without a quantity may already exist if the price tag came earlier.
  if (draft.quantity) {
    return invalid_tag(bin_tag_name);
  }
  draft.quantity = fenwold_core::quantity::FenwoldCoreQuantity{*amount, *unit, std::nullopt};
  if (tag.size() == 5) {
    // The encoder writes a label without a display amount as the fifth
    // item; it is the quantity's label.
    draft.quantity->label = codec::clean_value(tag[4]);
    return {};
  }
  // Six items carry a display amount and its unit; a seventh adds the label.
  if (tag.size() >= 6) {
    auto display_amount = parse_decimal(tag[4], bin_tag_name);
    FENWOLD_TRY(display_amount);
    auto display_unit = parse_unit(tag[5]);
    FENWOLD_TRY(display_unit);
    draft.display_amount = *display_amount;
    draft.display_unit = *display_unit;
  }
  if (tag.size() == 7) {
    draft.display_label = codec::clean_value(tag[6]);
  }
  return {};
}

Parsed<void> BinDrafts::read_price_tag(const fenwold_events_codec::wire::Tag& tag) {
  if (tag.size() < 6 || tag.size() > 8) {
    return invalid_tag(price_tag_name);
  }
  auto bin_id = bin_id_of(tag, price_tag_name);
  FENWOLD_TRY(bin_id);
  auto amount = parse_decimal(tag[2], price_tag_name);
  FENWOLD_TRY(amount);
  auto currency = parse_currency(tag[3]);
  FENWOLD_TRY(currency);
  auto per_amount = parse_decimal(tag[4], price_tag_name);
  FENWOLD_TRY(per_amount);
  auto per_unit = parse_unit(tag[5]);
  FENWOLD_TRY(per_unit);
  // Prices are accepted only per exactly 1 of a canonical unit. A tag priced per 2 is refused, not
  // divided down.
  if (!is_canonical(*per_unit) ||
      *per_amount != fenwold_core::decimal::FenwoldCoreDecimal(1)) {
    return invalid_tag(price_tag_name);
  }
  BinDraft& draft = upsert_bin(*bin_id);
  if (draft.price) {
    return invalid_tag(price_tag_name);
  }
  draft.price = fenwold_core::quantity_price::FenwoldCoreQuantityPrice{
      {*amount, *currency}, {*per_amount, *per_unit, std::nullopt}};
  // Seven items would be a display amount without its unit. The display pair comes whole, making
  // eight items, or not at all, making six.
  if (tag.size() == 7) {
    return invalid_tag(price_tag_name);
  }
  if (tag.size() == 8) {
    auto display_amount = parse_decimal(tag[6], price_tag_name);
    FENWOLD_TRY(display_amount);
    auto display_unit = parse_unit(tag[7]);
    FENWOLD_TRY(display_unit);
    // The tag has no second currency, so the display price shares the one from item 3.
    draft.display_price = fenwold_core::money::FenwoldCoreMoney{*display_amount, *currency};
    draft.display_price_unit = *display_unit;
  }
  return {};
}

// Reports the first incomplete draft in order of appearance, naming the bin tag if the quantity is
// missing and otherwise the price tag. No drafts give an empty list, not an error. The drafts are
// copied and stay unchanged.
Parsed<std::vector<fenwold_events::listing::FenwoldListingBin>> BinDrafts::finish()
    const {
  std::vector<fenwold_events::listing::FenwoldListingBin> bins;
  bins.reserve(drafts_.size());
  for (const BinDraft& draft : drafts_) {
    if (!draft.quantity) {
      return missing_tag(bin_tag_name);
    }
    if (!draft.price) {
      return missing_tag(price_tag_name);
    }
    // No conversion is tried: the price must be per 1 of the very unit the quantity uses. This
    // waits until here because neither tag can count on the other having been read.
    if (draft.price->quantity.unit != draft.quantity->unit) {
      return invalid_tag(price_tag_name);
    }
    bins.push_back(fenwold_events::listing::FenwoldListingBin{
        draft.bin_id, *draft.quantity, *draft.price, draft.display_amount,
        draft.display_unit, draft.display_label, draft.display_price,
        draft.display_price_unit});
  }
  return bins;
}

}  // namespace fenwold_trade::listing::bin_drafts
