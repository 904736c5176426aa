/*
 * Models how a listing is delivered as a choice of three fixed methods or a free text, and maps
 * that choice to JSON. The value is a variant whose alternative says which method applies; the
 * table of kinds supplies the JSON tag for each alternative, and the codec at the end joins the
 * two. Only the free-text method has data, so only it needs a record schema.
 */
#pragma once

#include <expected>
#include <string>
#include <variant>

#include <fenwold/platform/json/adjacently_tagged.hpp>
#include <fenwold/platform/json/record.hpp>

namespace fenwold_events::listing {

// This and the next two types are empty because the choice itself is the whole value. They stay
// separate types so the variant can be queried by type, and each needs its equality for the
// variant's comparison to compile.
struct FenwoldListingDeliveryPickup {
  friend bool operator==(const FenwoldListingDeliveryPickup&,
                         const FenwoldListingDeliveryPickup&) = default;
};

struct FenwoldListingDeliveryLocal {
  friend bool operator==(const FenwoldListingDeliveryLocal&,
                         const FenwoldListingDeliveryLocal&) = default;
};

struct FenwoldListingDeliveryShipping {
  friend bool operator==(const FenwoldListingDeliveryShipping&,
                         const FenwoldListingDeliveryShipping&) = default;
};

// Any other delivery method, as free text (empty allowed).
struct FenwoldListingDeliveryOther {
  // A text that equals a fixed tag is not converted: "pickup" here stays Other and differs from
  // Pickup.
  std::string method;

  friend bool operator==(const FenwoldListingDeliveryOther&,
                         const FenwoldListingDeliveryOther&) = default;
};

// Default construction yields Pickup, the first alternative, so a method that was not given has to
// be held as an absent optional, as FenwoldListing does. Two values are equal when they hold the
// same alternative with equal data.
struct FenwoldListingDeliveryMethod
    : std::variant<FenwoldListingDeliveryPickup, FenwoldListingDeliveryLocal,
                   FenwoldListingDeliveryShipping,
                   FenwoldListingDeliveryOther> {
  using Pickup = FenwoldListingDeliveryPickup;
  using LocalDelivery = FenwoldListingDeliveryLocal;
  using Shipping = FenwoldListingDeliveryShipping;
  using Other = FenwoldListingDeliveryOther;
  using variant::variant;

  friend bool operator==(const FenwoldListingDeliveryMethod&,
                         const FenwoldListingDeliveryMethod&) = default;
};

// The entries name no C++ types and follow the order of the variant's alternatives; add, remove or
// move an entry in both places together, and keep the count of 4 in step.
inline constexpr fenwold::platform::json::TaggedEnum<4>
    listing_delivery_method_kinds{
        "FenwoldListingDeliveryMethod",
        {{fenwold::platform::json::unit_variant("pickup", "Pickup"),
          fenwold::platform::json::unit_variant("local_delivery",
                                                "LocalDelivery"),
          fenwold::platform::json::unit_variant("shipping", "Shipping"),
          fenwold::platform::json::data_variant("other")}}};

}  // namespace fenwold_events::listing

namespace fenwold::platform::json {

// {"method": text}; an object only, else "invalid type: {found}, expected
// struct variant FenwoldListingDeliveryMethod::Other".
template <>
struct RecordSchema<fenwold_events::listing::FenwoldListingDeliveryOther> {
  using Data = fenwold_events::listing::FenwoldListingDeliveryOther;
  static constexpr std::string_view name = "FenwoldListingDeliveryMethod::Other";
  static constexpr std::string_view expecting =
      "struct variant FenwoldListingDeliveryMethod::Other";
  // Rules out the positional array form that records such as FenwoldFarmRef also accept, so
  // ["courier"] is a type error here.
  static constexpr bool object_only = true;
  static constexpr FieldList fields{
      field("method", &Data::method)};
};

// {"kind": "pickup" | "local_delivery" | "shipping"} or {"kind": "other",
// "amount": {"method": ..}}.
template <>
struct Codec<fenwold_events::listing::FenwoldListingDeliveryMethod>
    : AdjacentlyTaggedCodec<
          fenwold_events::listing::FenwoldListingDeliveryMethod,
          fenwold_events::listing::listing_delivery_method_kinds> {};

}  // namespace fenwold::platform::json
