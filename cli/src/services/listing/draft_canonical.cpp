/*
 * Turns a listing draft, whose fields are mostly free text, into the typed listing model.
 * `canonicalize_draft` checks the draft from top to bottom and stops at the first problem, which
 * it returns as an issue tied to a field path and the draft's text. Small builders and parsers
 * each handle one field or group, and the listing is put together only after all of them have
 * succeeded. The last functions stand apart from that path: they turn a model location back into
 * draft form and handle decimals outside a draft.
 */
#include "services/listing/draft_canonical.hpp"

#include <fmt/format.h>

#include "fenwold/platform/text/white_space.hpp"
#include "fenwold_core/money.hpp"
#include "fenwold_core/quantity.hpp"
#include "fenwold_core/quantity_price.hpp"
#include "fenwold_events_codec/d_tag.hpp"
#include "services/listing/issue_lines.hpp"

namespace fenwold::services::listing {

namespace {

using fenwold_core::decimal::FenwoldCoreDecimal;
using fenwold_core::quantity::FenwoldCoreQuantity;
using fenwold_core::quantity_price::FenwoldCoreQuantityPrice;
using fenwold_core::unit::FenwoldCoreUnit;
using fenwold_events::listing::FenwoldListingAvailability;
using fenwold_events::listing::FenwoldListingDeliveryMethod;
using fenwold_events::listing::FenwoldListingStatus;
using platform::text::non_empty;
using platform::text::trim_white_space;

using Issue = std::unexpected<ListingValidationIssueView>;

constexpr std::string_view supported_version_kind = "listing_draft_v1";

// Copies the trimmed view into a string of its own, so the result does not depend on the draft
// staying alive. Blank input gives an empty string, where `non_empty` gives no value.
std::string trimmed(std::string_view text) { return std::string(trim_white_space(text)); }

// The draft's own value when it is not blank, else the fallback.
std::optional<std::string> in_force(std::string_view drafted,
                                    const std::optional<std::string>& fallback) {
  if (auto own = non_empty(drafted)) {
    return own;
  }
  // The fallback may be unset as well. Callers must test the result and report the field as
  // missing in that case.
  return fallback;
}

// The kind decides which other fields count: a window uses start and end and ignores the status,
// while a status ignores both times. Any kind besides these two is an issue.
std::expected<FenwoldListingAvailability, ListingValidationIssueView> build_availability(
    const ListingDraftAvailability& availability, std::string_view text) {
  std::string kind = trimmed(availability.kind);
  if (kind.empty()) {
    // A blank kind is worked out from the times. A draft with only `end` filled in becomes a
    // window, and one with neither time becomes a status, which then has to be present.
    kind = availability.start || availability.end ? "window" : "status";
  }
  if (kind == "window") {
    return FenwoldListingAvailability::Window{availability.start, availability.end};
  }
  if (kind != "status") {
    return Issue(issue_for_field(text, "availability.kind",
                                 fmt::format("unsupported availability kind `{}`", kind)));
  }
  const std::string status = trimmed(availability.status);
  if (status.empty()) {
    return Issue(issue_for_field(text, "availability.status", "missing availability status"));
  }
  if (status == "active") {
    return FenwoldListingAvailability::Status{FenwoldListingStatus::Active{}};
  }
  if (status == "sold") {
    return FenwoldListingAvailability::Status{FenwoldListingStatus::Sold{}};
  }
  // Unknown words are kept, not refused, and case counts: "Active" ends up here as other text and
  // not as the active status.
  return FenwoldListingAvailability::Status{FenwoldListingStatus::Other{status}};
}

// Only a blank method is an issue. The three known names must match exactly after trimming, and
// any other text is carried along as `Other`.
std::expected<FenwoldListingDeliveryMethod, ListingValidationIssueView> build_delivery_method(
    std::string_view method_text, std::string_view text) {
  const std::string method = trimmed(method_text);
  if (method.empty()) {
    return Issue(issue_for_field(text, "delivery.method", "missing delivery method"));
  }
  if (method == "pickup") return FenwoldListingDeliveryMethod::Pickup{};
  if (method == "local_delivery") return FenwoldListingDeliveryMethod::LocalDelivery{};
  if (method == "shipping") return FenwoldListingDeliveryMethod::Shipping{};
  return FenwoldListingDeliveryMethod::Other{method};
}

// Treats a field that is absent and one that is present but blank alike: both give no value, so
// the model holds no blank city, region or country.
std::optional<std::string> non_empty_of(const std::optional<std::string>& value) {
  return value ? non_empty(*value) : std::nullopt;
}

// A draft location has only place names, so the coordinates and geohash stay unset. A blank
// primary place becomes an empty string here and raises no issue.
fenwold_events::listing::FenwoldListingLocation build_location(
    const ListingDraftLocation& location) {
  return {.primary = trimmed(location.primary),
          .city = non_empty_of(location.city),
          .region = non_empty_of(location.region),
          .country = non_empty_of(location.country),
          .lat = std::nullopt,
          .lng = std::nullopt,
          .geohash = std::nullopt};
}

}  // namespace

// The parser's own error is dropped in favour of one that names the field, so every bad decimal in
// a draft reads the same. `field_path` is used twice: in the message and to tie the issue to its
// place in the text.
std::expected<FenwoldCoreDecimal, ListingValidationIssueView> parse_decimal_field(
    std::string_view value, std::string_view text, std::string_view field_path) {
  auto decimal = FenwoldCoreDecimal::from_str(trim_white_space(value));
  if (!decimal) {
    return Issue(issue_for_field(text, field_path,
                                 fmt::format("`{}` must be a valid decimal value", field_path)));
  }
  return *decimal;
}

std::expected<FenwoldCoreUnit, ListingValidationIssueView> parse_unit_field(
    std::string_view value, std::string_view text, std::string_view field_path) {
  // The value goes in as written, without the trimming that the decimal parser above does first.
  auto unit = fenwold_core::unit::from_str(value);
  if (!unit) {
    return Issue(issue_for_field(text, field_path,
                                 fmt::format("`{}` must be a valid unit code", field_path)));
  }
  return *unit;
}

std::expected<fenwold_core::currency::FenwoldCoreCurrency, ListingValidationIssueView>
parse_currency_field(std::string_view value, std::string_view text) {
  auto currency = fenwold_core::currency::FenwoldCoreCurrency::from_str(value);
  if (!currency) {
    return Issue(issue_for_field(text, "primary_bin.price_currency",
                                 "`primary_bin.price_currency` must be a valid ISO currency code"));
  }
  return *currency;
}

// `text` should be the source that `draft` was parsed from, since issues are placed by it. The
// order of the checks decides what the user sees: a draft with both a wrong version and a bad
// price reports only the version.
std::expected<CanonicalListing, ListingValidationIssueView> canonicalize_draft(
    const ListingDraftDocument& draft, std::string_view text, const DraftFallbacks& fallbacks) {
  if (draft.version != 1) {
    return Issue(issue_for_field(
        text, "version", fmt::format("unsupported listing draft version `{}`", draft.version)));
  }
  // The comparison ignores surrounding blanks, but the message quotes the kind exactly as it was
  // written.
  if (trim_white_space(draft.kind) != supported_version_kind) {
    return Issue(issue_for_field(text, "kind",
                                 fmt::format("unsupported listing draft kind `{}`", draft.kind)));
  }
  const std::string listing_id = trimmed(draft.listing.d_tag);
  if (!fenwold_events_codec::d_tag::is_d_tag_base64url(listing_id)) {
    return Issue(issue_for_field(text, "listing.d_tag",
                                 "listing d_tag must be a 22-character base64url identifier"));
  }
  // A value in the draft wins over the fallback, so a selected account never replaces a seller
  // that the draft names. The issue arises only when both are lacking.
  const std::optional<std::string> seller = in_force(draft.listing.seller_pubkey,
                                                     fallbacks.seller_pubkey);
  if (!seller) {
    return Issue(issue_for_field(text, "listing.seller_pubkey",
                                 "missing seller_pubkey and no local account is selected"));
  }
  const std::optional<std::string> farm = in_force(draft.listing.farm_d_tag, fallbacks.farm_d_tag);
  if (!farm) {
    return Issue(issue_for_field(text, "listing.farm_d_tag",
                                 "missing farm_d_tag and no selected farm config is available"));
  }
  // Runs after the fallback has been applied, so a tag from the farm config has to meet the same
  // form as one typed into the draft.
  if (!fenwold_events_codec::d_tag::is_d_tag_base64url(*farm)) {
    return Issue(issue_for_field(text, "listing.farm_d_tag",
                                 "farm_d_tag must be a 22-character base64url identifier"));
  }

  const ListingDraftPrimaryBin& bin = draft.primary_bin;
  auto amount = parse_decimal_field(bin.quantity_amount, text, "primary_bin.quantity_amount");
  if (!amount) return Issue(amount.error());
  auto unit = parse_unit_field(bin.quantity_unit, text, "primary_bin.quantity_unit");
  if (!unit) return Issue(unit.error());
  const std::optional<std::string> label = non_empty(bin.label);
  // The quantity is stored in the canonical unit of its kind, not in the unit the draft used.
  // Amount and unit have both parsed by now, so a failure here is put down to the unit field.
  auto quantity = FenwoldCoreQuantity{*amount, *unit, std::nullopt}
                      .with_optional_label(label)
                      .try_convert_to(fenwold_core::unit::canonical_unit(*unit));
  if (!quantity) {
    return Issue(issue_for_field(text, "primary_bin.quantity_unit",
                                 fmt::format("invalid primary_bin quantity unit conversion: {}",
                                             quantity.error().message())));
  }
  auto price_amount = parse_decimal_field(bin.price_amount, text, "primary_bin.price_amount");
  if (!price_amount) return Issue(price_amount.error());
  auto currency = parse_currency_field(bin.price_currency, text);
  if (!currency) return Issue(currency.error());
  auto per_amount = parse_decimal_field(bin.price_per_amount, text, "primary_bin.price_per_amount");
  if (!per_amount) return Issue(per_amount.error());
  auto per_unit = parse_unit_field(bin.price_per_unit, text, "primary_bin.price_per_unit");
  if (!per_unit) return Issue(per_unit.error());
  // The draft states a price for some amount of some unit, and the model wants it per canonical
  // unit. The target comes from the price's own unit, which may differ from the quantity's unit.
  // Any failure is reported at `price_per_unit`, whichever of the inputs caused it.
  auto unit_price = FenwoldCoreQuantityPrice{{*price_amount, *currency},
                                             {*per_amount, *per_unit, std::nullopt}}
                        .try_to_unit_price(fenwold_core::unit::canonical_unit(*per_unit));
  if (!unit_price) {
    return Issue(issue_for_field(
        text, "primary_bin.price_per_unit",
        fmt::format("invalid primary_bin price definition: {}", unit_price.error().debug_text())));
  }
  auto available = parse_decimal_field(draft.inventory.available, text, "inventory.available");
  if (!available) return Issue(available.error());
  auto availability = build_availability(draft.availability, text);
  if (!availability) return Issue(availability.error());
  auto delivery = build_delivery_method(draft.delivery.method, text);
  if (!delivery) return Issue(delivery.error());

  // The same id goes into `primary_bin_id` and the only bin, so the listing's reference to its
  // primary bin always finds it.
  const std::string bin_id = trimmed(bin.bin_id);
  // Designated initialisers must follow the order in which the model declares its fields. The
  // quantity, unit price, availability and delivery values are moved out here, so they must not be
  // read afterwards. The ids are copied because the return below needs them again.
  fenwold_events::listing::FenwoldListing listing{
      .d_tag = listing_id,
      .farm = {.pubkey = *seller, .d_tag = *farm},
      .product = {.key = trimmed(draft.product.key),
                  .title = trimmed(draft.product.title),
                  .category = trimmed(draft.product.category),
                  .summary = non_empty(draft.product.summary),
                  .process = std::nullopt,
                  .lot = std::nullopt,
                  .location = std::nullopt,
                  .profile = std::nullopt,
                  .year = std::nullopt},
      .primary_bin_id = bin_id,
      .bins = {{.bin_id = bin_id,
                .quantity = std::move(*quantity),
                .price_per_canonical_unit = std::move(*unit_price),
                .display_amount = std::nullopt,
                .display_unit = std::nullopt,
                .display_label = label,
                .display_price = std::nullopt,
                .display_price_unit = std::nullopt}},
      .resource_area = std::nullopt,
      .plot = std::nullopt,
      .discounts = std::nullopt,
      .inventory_available = *available,
      .availability = std::move(*availability),
      .delivery_method = std::move(*delivery),
      .location = build_location(draft.location),
      .images = std::nullopt};
  return CanonicalListing{.listing = std::move(listing),
                          .listing_id = listing_id,
                          .seller_pubkey = *seller,
                          .farm_d_tag = *farm};
}

// The way back from `build_location`, but without trimming, and the coordinates and geohash are
// dropped. A model location sent through a draft therefore comes back without them.
ListingDraftLocation draft_location_from_model(
    const fenwold_events::listing::FenwoldListingLocation& location) {
  return {.primary = location.primary,
          .city = location.city,
          .region = location.region,
          .country = location.country};
}

// The counterpart of `parse_decimal_field` for values that have no draft text behind them. The
// label goes straight into the message: "price" gives "price must be a valid decimal value".
std::expected<FenwoldCoreDecimal, error::RuntimeError> parse_decimal_string(
    std::string_view value, std::string_view label) {
  auto decimal = FenwoldCoreDecimal::from_str(trim_white_space(value));
  if (!decimal) {
    return std::unexpected(
        error::RuntimeError::message(fmt::format("{} must be a valid decimal value", label)));
  }
  return *decimal;
}

// Never fails: a valid decimal comes back in the decimal type's own spelling, and anything else
// comes back trimmed, so " abc " gives "abc". Callers that need a real number must use the parsing
// functions instead.
std::string trim_decimal_string(std::string_view value) {
  const std::string_view text = trim_white_space(value);
  if (auto decimal = FenwoldCoreDecimal::from_str(text)) {
    return decimal->to_string();
  }
  return std::string(text);
}

}  // namespace fenwold::services::listing
