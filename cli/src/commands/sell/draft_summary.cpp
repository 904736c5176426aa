/*
 * Condenses a listing draft into short display texts. `summarize_draft` copies the plain fields
 * and has helpers compose the offer, price and stock. Blank fields become absent values, and a
 * composed text is absent as a whole when a part it needs is missing, so no half-built text such
 * as a price without its currency comes out.
 */
#include "commands/sell/draft_summary.hpp"

#include <fmt/format.h>

#include "fenwold/platform/text/ascii_case.hpp"
#include "fenwold/platform/text/white_space.hpp"
#include "services/listing/draft_canonical.hpp"

namespace fenwold::commands::sell {

namespace {

using services::listing::trim_decimal_string;
using platform::text::non_empty;

// The seller's label wins. Without one, both amount and unit are needed: `1000` and `g` give `1000
// g`, and either alone gives nothing.
std::optional<std::string> offer_of(const services::listing::ListingDraftPrimaryBin& bin) {
  if (auto label = non_empty(bin.label)) {
    return label;
  }
  const auto amount = non_empty(bin.quantity_amount);
  const auto unit = non_empty(bin.quantity_unit);
  if (!amount || !unit) {
    return std::nullopt;
  }
  return fmt::format("{} {}", trim_decimal_string(*amount), *unit);
}

// The part after the slash: the label of a price per bin, the bare unit of
// a price per one, else the per amount and unit.
std::string per_text(const services::listing::ListingDraftPrimaryBin& bin,
                     const std::string& per_amount, const std::string& per_unit) {
  const auto label = non_empty(bin.label);
  // A price per 12 each on a bin of 12 each labelled `dozen` reads `dozen`. If the amounts differ,
  // the label would name the wrong quantity, so the number is shown instead.
  if (per_unit == "each" && label &&
      trim_decimal_string(per_amount) == trim_decimal_string(bin.quantity_amount)) {
    return *label;
  }
  // An amount of `1` is left unsaid: `1` and `kg` give `kg`, while `500` and `g` give `500 g`.
  if (per_amount == "1") {
    return per_unit;
  }
  return fmt::format("{} {}", trim_decimal_string(per_amount), per_unit);
}

// All four price fields must be present. Amount `10`, currency `usd` and per `1` `kg` give `10
// USD/kg`.
std::optional<std::string> price_of(const services::listing::ListingDraftPrimaryBin& bin) {
  const auto amount = non_empty(bin.price_amount);
  const auto currency = non_empty(bin.price_currency);
  const auto per_amount = non_empty(bin.price_per_amount);
  const auto per_unit = non_empty(bin.price_per_unit);
  if (!amount || !currency || !per_amount || !per_unit) {
    return std::nullopt;
  }
  return fmt::format("{} {}/{}", trim_decimal_string(*amount),
                     platform::text::ascii_upper(*currency), per_text(bin, *per_amount, *per_unit));
}

std::optional<std::string> stock_of(const services::listing::ListingDraftInventory& inventory) {
  const auto available = non_empty(inventory.available);
  if (!available) {
    return std::nullopt;
  }
  return trim_decimal_string(*available) + " available";
}

}  // namespace

DraftSummary summarize_draft(const services::listing::ListingDraftDocument& draft) {
  return {.product_key = non_empty(draft.product.key),
          .title = non_empty(draft.product.title),
          .category = non_empty(draft.product.category),
          .offer = offer_of(draft.primary_bin),
          .price = price_of(draft.primary_bin),
          .stock = stock_of(draft.inventory),
          .delivery_method = non_empty(draft.delivery.method),
          .location_primary = non_empty(draft.location.primary)};
}

}  // namespace fenwold::commands::sell
