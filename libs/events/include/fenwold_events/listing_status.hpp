/*
 * Holds the state of a listing as one of three alternatives and gives that choice its JSON form.
 * The codec is built from two parts, the variant type and the table of kind strings, and the
 * record schema describes the data of the one alternative that has a field. A new state needs an
 * alternative, a table entry and, if it carries data, a schema.
 */
#pragma once

#include <expected>
#include <string>
#include <variant>

#include <fenwold/platform/json/adjacently_tagged.hpp>
#include <fenwold/platform/json/record.hpp>

namespace fenwold_events::listing {

// Has no fields, so two of them are equal. As the first alternative it is also what a
// default-constructed FenwoldListingStatus holds.
struct FenwoldListingStatusActive {
  friend bool operator==(const FenwoldListingStatusActive&,
                         const FenwoldListingStatusActive&) = default;
};

struct FenwoldListingStatusSold {
  friend bool operator==(const FenwoldListingStatusSold&,
                         const FenwoldListingStatusSold&) = default;
};

// Any other status word, as free text (empty allowed).
struct FenwoldListingStatusOther {
  std::string value;

  friend bool operator==(const FenwoldListingStatusOther&,
                         const FenwoldListingStatusOther&) = default;
};

struct FenwoldListingStatus
    : std::variant<FenwoldListingStatusActive, FenwoldListingStatusSold,
                   FenwoldListingStatusOther> {
  using Active = FenwoldListingStatusActive;
  using Sold = FenwoldListingStatusSold;
  using Other = FenwoldListingStatusOther;
  using variant::variant;

  // Compares the alternative first and then its data, so Other{"sold"} is not equal to Sold.
  friend bool operator==(const FenwoldListingStatus&,
                         const FenwoldListingStatus&) = default;
};

// The entries follow the order of the variant's alternatives: the table names no C++ type, so
// position is what ties "other" to FenwoldListingStatusOther.
inline constexpr fenwold::platform::json::TaggedEnum<3> listing_status_kinds{
    "FenwoldListingStatus",
    {{fenwold::platform::json::unit_variant("active", "Active"),
      fenwold::platform::json::unit_variant("sold", "Sold"),
      fenwold::platform::json::data_variant("other")}}};

}  // namespace fenwold_events::listing

namespace fenwold::platform::json {

// {"value": text}; an object only, else "invalid type: {found}, expected
// struct variant FenwoldListingStatus::Other".
template <>
struct RecordSchema<fenwold_events::listing::FenwoldListingStatusOther> {
  using Data = fenwold_events::listing::FenwoldListingStatusOther;
  static constexpr std::string_view name = "FenwoldListingStatus::Other";
  static constexpr std::string_view expecting = "struct variant FenwoldListingStatus::Other";
  static constexpr bool object_only = true;
  static constexpr FieldList fields{
      field("value", &Data::value)};
};

// {"kind": "active"}, {"kind": "sold"}, {"kind": "other", "amount":
// {"value": ..}}; read also as [kind, data].
template <>
struct Codec<fenwold_events::listing::FenwoldListingStatus>
    : AdjacentlyTaggedCodec<fenwold_events::listing::FenwoldListingStatus,
                            fenwold_events::listing::listing_status_kinds> {};

}  // namespace fenwold::platform::json
