/*
 * Lists the reasons a listing can be turned down and gives them one type, one text form and one
 * JSON form. Each reason is a struct, with a field where a detail is carried, and the variant
 * class collects them. For JSON the codec combines the variant with a table of kind strings, and
 * the four reasons with data each have a record schema for the object under "amount". A failed
 * parse is carried whole inside one of the reasons. The verdict record of a listing validation
 * holds a vector of these errors, so several can be reported together.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include <fenwold/platform/json/adjacently_tagged.hpp>
#include <fenwold/platform/json/record.hpp>
#include <fenwold/platform/json/tagged_enum.hpp>

#include "fenwold_events/trade/listing_parse_error.hpp"

// Why a listing event fails the seller-side listing rules, or why a listing
// cannot be validated at all.
namespace fenwold_events::trade::listing_validation_error {

// A type of its own, unrelated to listing_parse_error::InvalidKind. A wrong kind can thus be
// expressed directly or inside ParseError, and code that looks for it has to consider both.
struct InvalidKind {
  std::uint32_t kind = 0;  // The kind found on the event
  friend bool operator==(const InvalidKind&, const InvalidKind&) = default;
};
struct ListingEventNotFound {
  std::string listing_addr;
  friend bool operator==(const ListingEventNotFound&,
                         const ListingEventNotFound&) = default;
};
// Has the same field as ListingEventNotFound but is another alternative: a failed fetch does not
// say whether the event exists. The cause of the failure is not kept.
struct ListingEventFetchFailed {
  std::string listing_addr;
  friend bool operator==(const ListingEventFetchFailed&,
                         const ListingEventFetchFailed&) = default;
};
// Wraps the parse error unchanged, so its own variant stays available to callers. With
// MissingTag{"d"} inside, message() gives "invalid listing data: missing required tag: d".
struct ParseError {
  FenwoldTradeListingParseError error;
  friend bool operator==(const ParseError&, const ParseError&) = default;
};
// The structs are not declared in the order of the variant: this one is alternative 1 there, ahead
// of ListingEventNotFound. The table follows the variant, not this sequence.
struct MissingListingId {
  friend bool operator==(const MissingListingId&, const MissingListingId&) = default;
};
// By its message this means that the listing's author is not the farm's pubkey, not that a seller
// is absent or malformed.
struct InvalidSeller {
  friend bool operator==(const InvalidSeller&, const InvalidSeller&) = default;
};
struct MissingFarmProfile {
  friend bool operator==(const MissingFarmProfile&, const MissingFarmProfile&) = default;
};
struct MissingFarmRecord {
  friend bool operator==(const MissingFarmRecord&, const MissingFarmRecord&) = default;
};
struct MissingTitle {
  friend bool operator==(const MissingTitle&, const MissingTitle&) = default;
};
struct MissingDescription {
  friend bool operator==(const MissingDescription&, const MissingDescription&) = default;
};
struct MissingProductType {
  friend bool operator==(const MissingProductType&, const MissingProductType&) = default;
};
struct MissingBins {
  friend bool operator==(const MissingBins&, const MissingBins&) = default;
};
struct MissingPrimaryBin {
  friend bool operator==(const MissingPrimaryBin&, const MissingPrimaryBin&) = default;
};
// Has no field, so it does not tell which bin is at fault or how many are.
struct InvalidBin {
  friend bool operator==(const InvalidBin&, const InvalidBin&) = default;
};
struct MissingPrice {
  friend bool operator==(const MissingPrice&, const MissingPrice&) = default;
};
// A separate alternative from MissingPrice, which lets a reader tell an absent price from an
// unusable one; neither carries the price itself.
struct InvalidPrice {
  friend bool operator==(const InvalidPrice&, const InvalidPrice&) = default;
};
struct MissingInventory {
  friend bool operator==(const MissingInventory&, const MissingInventory&) = default;
};
struct InvalidInventory {
  friend bool operator==(const InvalidInventory&, const InvalidInventory&) = default;
};
struct MissingAvailability {
  friend bool operator==(const MissingAvailability&, const MissingAvailability&) = default;
};
struct MissingLocation {
  friend bool operator==(const MissingLocation&, const MissingLocation&) = default;
};
struct MissingDeliveryMethod {
  friend bool operator==(const MissingDeliveryMethod&, const MissingDeliveryMethod&) = default;
};

}  // namespace fenwold_events::trade::listing_validation_error

namespace fenwold_events::trade {

// The order of the alternatives matters twice: it decides which table entry belongs to which
// reason, and it makes InvalidKind with kind 0 the default-constructed value. A default error is
// therefore a real reason, not an empty one. The aliases let callers write
// FenwoldTradeListingValidationError::MissingTitle without the inner namespace.
class FenwoldTradeListingValidationError
    : public std::variant<
          listing_validation_error::InvalidKind,
          listing_validation_error::MissingListingId,
          listing_validation_error::ListingEventNotFound,
          listing_validation_error::ListingEventFetchFailed,
          listing_validation_error::ParseError,
          listing_validation_error::InvalidSeller,
          listing_validation_error::MissingFarmProfile,
          listing_validation_error::MissingFarmRecord,
          listing_validation_error::MissingTitle,
          listing_validation_error::MissingDescription,
          listing_validation_error::MissingProductType,
          listing_validation_error::MissingBins,
          listing_validation_error::MissingPrimaryBin,
          listing_validation_error::InvalidBin,
          listing_validation_error::MissingPrice,
          listing_validation_error::InvalidPrice,
          listing_validation_error::MissingInventory,
          listing_validation_error::InvalidInventory,
          listing_validation_error::MissingAvailability,
          listing_validation_error::MissingLocation,
          listing_validation_error::MissingDeliveryMethod> {
 public:
  using InvalidKind = listing_validation_error::InvalidKind;
  using MissingListingId = listing_validation_error::MissingListingId;
  using ListingEventNotFound = listing_validation_error::ListingEventNotFound;
  using ListingEventFetchFailed = listing_validation_error::ListingEventFetchFailed;
  using ParseError = listing_validation_error::ParseError;
  using InvalidSeller = listing_validation_error::InvalidSeller;
  using MissingFarmProfile = listing_validation_error::MissingFarmProfile;
  using MissingFarmRecord = listing_validation_error::MissingFarmRecord;
  using MissingTitle = listing_validation_error::MissingTitle;
  using MissingDescription = listing_validation_error::MissingDescription;
  using MissingProductType = listing_validation_error::MissingProductType;
  using MissingBins = listing_validation_error::MissingBins;
  using MissingPrimaryBin = listing_validation_error::MissingPrimaryBin;
  using InvalidBin = listing_validation_error::InvalidBin;
  using MissingPrice = listing_validation_error::MissingPrice;
  using InvalidPrice = listing_validation_error::InvalidPrice;
  using MissingInventory = listing_validation_error::MissingInventory;
  using InvalidInventory = listing_validation_error::InvalidInventory;
  using MissingAvailability = listing_validation_error::MissingAvailability;
  using MissingLocation = listing_validation_error::MissingLocation;
  using MissingDeliveryMethod = listing_validation_error::MissingDeliveryMethod;
  using variant::variant;

  // The fixed text of the variant: "invalid listing kind: {kind}", "missing
  // listing id", "listing event not found: {addr}", "invalid listing data:
  // {parse error's message}", "listing author does not match farm pubkey",
  // "missing listing title", ...
  std::string message() const;

  // Two errors are equal when they hold the same alternative with equal data, so not found and
  // fetch failed differ even for one address. The verdict record's equality relies on this for its
  // vector of errors.
  friend bool operator==(const FenwoldTradeListingValidationError&,
                         const FenwoldTradeListingValidationError&) = default;
};

// Must have one entry for each alternative, in the same order, with data_variant exactly where the
// struct has a field. ParseError shows the match: it is alternative 4, and "parse_error" is the
// fifth entry. The first string is what travels in "kind", so changing one breaks the exchange
// with programs that still use the old word.
inline constexpr fenwold::platform::json::TaggedEnum<21>
    listing_validation_error_kinds{
        "FenwoldTradeListingValidationError",
        {{
            fenwold::platform::json::data_variant("invalid_kind"),
            fenwold::platform::json::unit_variant("missing_listing_id", "MissingListingId"),
            fenwold::platform::json::data_variant("listing_event_not_found"),
            fenwold::platform::json::data_variant("listing_event_fetch_failed"),
            fenwold::platform::json::data_variant("parse_error"),
            fenwold::platform::json::unit_variant("invalid_seller", "InvalidSeller"),
            fenwold::platform::json::unit_variant("missing_farm_profile", "MissingFarmProfile"),
            fenwold::platform::json::unit_variant("missing_farm_record", "MissingFarmRecord"),
            fenwold::platform::json::unit_variant("missing_title", "MissingTitle"),
            fenwold::platform::json::unit_variant("missing_description", "MissingDescription"),
            fenwold::platform::json::unit_variant("missing_product_type", "MissingProductType"),
            fenwold::platform::json::unit_variant("missing_bins", "MissingBins"),
            fenwold::platform::json::unit_variant("missing_primary_bin", "MissingPrimaryBin"),
            fenwold::platform::json::unit_variant("invalid_bin", "InvalidBin"),
            fenwold::platform::json::unit_variant("missing_price", "MissingPrice"),
            fenwold::platform::json::unit_variant("invalid_price", "InvalidPrice"),
            fenwold::platform::json::unit_variant("missing_inventory", "MissingInventory"),
            fenwold::platform::json::unit_variant("invalid_inventory", "InvalidInventory"),
            fenwold::platform::json::unit_variant("missing_availability", "MissingAvailability"),
            fenwold::platform::json::unit_variant("missing_location", "MissingLocation"),
            fenwold::platform::json::unit_variant("missing_delivery_method",
                                                  "MissingDeliveryMethod")}}};

}  // namespace fenwold_events::trade

namespace fenwold::platform::json {

// The data of the four variants with data: an object with its one named
// field only, else "invalid type: {found}, expected struct variant
// FenwoldTradeListingValidationError::{Variant}".
template <>
struct RecordSchema<fenwold_events::trade::listing_validation_error::InvalidKind> {
  using Data = fenwold_events::trade::listing_validation_error::InvalidKind;
  static constexpr std::string_view name =
      "FenwoldTradeListingValidationError::InvalidKind";
  // Supplies the words after "expected" in the type error, so it repeats the name with "struct
  // variant " in front; the two texts are written out separately and must be changed together.
  static constexpr std::string_view expecting =
      "struct variant FenwoldTradeListingValidationError::InvalidKind";
  // Without this, the positional array form that other records accept would be read too.
  static constexpr bool object_only = true;
  // This "kind" is the event's number and sits inside "amount", so it does not collide with the
  // outer "kind" that names the reason.
  static constexpr FieldList fields{field("kind", &Data::kind)};
};

template <>
struct RecordSchema<fenwold_events::trade::listing_validation_error::ListingEventNotFound> {
  using Data = fenwold_events::trade::listing_validation_error::ListingEventNotFound;
  static constexpr std::string_view name =
      "FenwoldTradeListingValidationError::ListingEventNotFound";
  static constexpr std::string_view expecting =
      "struct variant FenwoldTradeListingValidationError::ListingEventNotFound";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{field("listing_addr", &Data::listing_addr)};
};

// Describes the same object as for not found; in JSON only the outer kind string,
// "listing_event_fetch_failed", separates the two.
template <>
struct RecordSchema<fenwold_events::trade::listing_validation_error::ListingEventFetchFailed> {
  using Data = fenwold_events::trade::listing_validation_error::ListingEventFetchFailed;
  static constexpr std::string_view name =
      "FenwoldTradeListingValidationError::ListingEventFetchFailed";
  static constexpr std::string_view expecting =
      "struct variant FenwoldTradeListingValidationError::ListingEventFetchFailed";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{field("listing_addr", &Data::listing_addr)};
};

template <>
struct RecordSchema<fenwold_events::trade::listing_validation_error::ParseError> {
  using Data = fenwold_events::trade::listing_validation_error::ParseError;
  static constexpr std::string_view name =
      "FenwoldTradeListingValidationError::ParseError";
  static constexpr std::string_view expecting =
      "struct variant FenwoldTradeListingValidationError::ParseError";
  static constexpr bool object_only = true;
  // The inner value goes through the externally tagged codec of the parse error, so both styles
  // nest: {"kind": "parse_error", "amount": {"error": {"MissingTag": "d"}}}. A parse error without
  // data nests as a plain string, {"error": "InvalidUnit"} under "amount".
  static constexpr FieldList fields{field("error", &Data::error)};
};

// {"kind": "missing_title"} for a variant without data, {"kind":
// "invalid_kind", "amount": {"kind": 1}} for one with data.
template <>
struct Codec<fenwold_events::trade::FenwoldTradeListingValidationError>
    : AdjacentlyTaggedCodec<
          fenwold_events::trade::FenwoldTradeListingValidationError,
          fenwold_events::trade::listing_validation_error_kinds> {};

}  // namespace fenwold::platform::json
