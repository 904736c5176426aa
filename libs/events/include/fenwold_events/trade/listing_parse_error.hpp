/*
 * Describes why a listing event could not be parsed, as a value that can be compared, turned into
 * text and carried in JSON. Each reason is a small struct, and a variant class gathers them.
 * Reasons with a field get a codec for the field's value alone; the outer codec then adds the
 * reason's name from the table. The validation errors wrap this type whole, so its JSON form shows
 * up inside theirs.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <fenwold/platform/json/externally_tagged.hpp>
#include <fenwold/platform/json/tagged_enum.hpp>

#include "fenwold_events/trade/newtype_codec.hpp"

// Why a listing event's tags and content do not make a listing. The tag
// names carried are those of the tags concerned.
namespace fenwold_events::trade::listing_parse_error {

struct InvalidKind {
  // The width is that of FenwoldNostrEvent::kind, so a kind taken from an event fits without
  // narrowing.
  std::uint32_t kind = 0;
  friend bool operator==(const InvalidKind&, const InvalidKind&) = default;
};
// MissingTag, InvalidTag, InvalidNumber and InvalidDiscount have the same shape but are separate
// types, so the variant tells them apart even when the tag name is equal.
struct MissingTag {
  std::string tag;
  friend bool operator==(const MissingTag&, const MissingTag&) = default;
};
struct InvalidTag {
  std::string tag;
  friend bool operator==(const InvalidTag&, const InvalidTag&) = default;
};
struct InvalidNumber {
  // Names the tag the number stood in; the text that failed to read as a number is not kept.
  std::string tag;
  friend bool operator==(const InvalidNumber&, const InvalidNumber&) = default;
};
struct InvalidUnit {
  friend bool operator==(const InvalidUnit&, const InvalidUnit&) = default;
};
struct InvalidCurrency {
  friend bool operator==(const InvalidCurrency&,
                         const InvalidCurrency&) = default;
};
struct InvalidJson {
  // Free text that message() puts after "invalid json: "; unlike the other string fields it is not
  // a tag name.
  std::string detail;
  friend bool operator==(const InvalidJson&, const InvalidJson&) = default;
};
struct InvalidDiscount {
  std::string tag;
  friend bool operator==(const InvalidDiscount&,
                         const InvalidDiscount&) = default;
};

}  // namespace fenwold_events::trade::listing_parse_error

namespace fenwold_events::trade {

// A default-constructed error holds the first alternative, InvalidKind with kind 0, so it does not
// mean "no error"; absence has to be expressed outside this type.
class FenwoldTradeListingParseError
    : public std::variant<
          listing_parse_error::InvalidKind, listing_parse_error::MissingTag,
          listing_parse_error::InvalidTag, listing_parse_error::InvalidNumber,
          listing_parse_error::InvalidUnit, listing_parse_error::InvalidCurrency,
          listing_parse_error::InvalidJson,
          listing_parse_error::InvalidDiscount> {
 public:
  using InvalidKind = listing_parse_error::InvalidKind;
  using MissingTag = listing_parse_error::MissingTag;
  using InvalidTag = listing_parse_error::InvalidTag;
  using InvalidNumber = listing_parse_error::InvalidNumber;
  using InvalidUnit = listing_parse_error::InvalidUnit;
  using InvalidCurrency = listing_parse_error::InvalidCurrency;
  using InvalidJson = listing_parse_error::InvalidJson;
  using InvalidDiscount = listing_parse_error::InvalidDiscount;
  using variant::variant;

  // "invalid listing kind: {}", "missing required tag: {}", "invalid tag:
  // {}", "invalid number: {}", "invalid unit", "invalid currency", "invalid
  // json: {}" or "invalid discount data for {}".
  std::string message() const;

  friend bool operator==(const FenwoldTradeListingParseError&,
                         const FenwoldTradeListingParseError&) = default;
};

// Entry by entry this follows the variant's alternatives, and the two must change together.
// MissingTag is alternative 1, so it takes the second name; an entry swapped here would label one
// reason as another. data_variant marks a reason with a field, unit_variant one without.
inline constexpr fenwold::platform::json::TaggedEnum<8> listing_parse_error_names{
    "FenwoldTradeListingParseError",
    {{fenwold::platform::json::data_variant("InvalidKind"),
      fenwold::platform::json::data_variant("MissingTag"),
      fenwold::platform::json::data_variant("InvalidTag"),
      fenwold::platform::json::data_variant("InvalidNumber"),
      fenwold::platform::json::unit_variant("InvalidUnit", "InvalidUnit"),
      fenwold::platform::json::unit_variant("InvalidCurrency", "InvalidCurrency"),
      fenwold::platform::json::data_variant("InvalidJson"),
      fenwold::platform::json::data_variant("InvalidDiscount")}}};

}  // namespace fenwold_events::trade

namespace fenwold::platform::json {

// These specialisations stand before the codec of the whole error, since the language wants an
// explicit specialisation declared before a use that would instantiate the template. The member
// pointer picks the field, so InvalidKind{1} is written as 1.
template <>
struct Codec<fenwold_events::trade::listing_parse_error::InvalidKind>
    : fenwold_events::trade::NewtypeCodec<
          fenwold_events::trade::listing_parse_error::InvalidKind, std::uint32_t,
          &fenwold_events::trade::listing_parse_error::InvalidKind::kind> {};
template <>
struct Codec<fenwold_events::trade::listing_parse_error::MissingTag>
    : fenwold_events::trade::NewtypeCodec<
          fenwold_events::trade::listing_parse_error::MissingTag, std::string,
          &fenwold_events::trade::listing_parse_error::MissingTag::tag> {};
template <>
struct Codec<fenwold_events::trade::listing_parse_error::InvalidTag>
    : fenwold_events::trade::NewtypeCodec<
          fenwold_events::trade::listing_parse_error::InvalidTag, std::string,
          &fenwold_events::trade::listing_parse_error::InvalidTag::tag> {};
template <>
struct Codec<fenwold_events::trade::listing_parse_error::InvalidNumber>
    : fenwold_events::trade::NewtypeCodec<
          fenwold_events::trade::listing_parse_error::InvalidNumber, std::string,
          &fenwold_events::trade::listing_parse_error::InvalidNumber::tag> {};
template <>
struct Codec<fenwold_events::trade::listing_parse_error::InvalidJson>
    : fenwold_events::trade::NewtypeCodec<
          fenwold_events::trade::listing_parse_error::InvalidJson, std::string,
          &fenwold_events::trade::listing_parse_error::InvalidJson::detail> {};
// The field is given bare: InvalidDiscount{"price"} contributes "price", and the codec below wraps
// it as {"InvalidDiscount": "price"}.
template <>
struct Codec<fenwold_events::trade::listing_parse_error::InvalidDiscount>
    : fenwold_events::trade::NewtypeCodec<
          fenwold_events::trade::listing_parse_error::InvalidDiscount, std::string,
          &fenwold_events::trade::listing_parse_error::InvalidDiscount::tag> {};

// "InvalidUnit" and "InvalidCurrency" as bare strings (also {"InvalidUnit":
// null}); the others as {"MissingTag": "d"}, {"InvalidKind": 1}.
template <>
struct Codec<fenwold_events::trade::FenwoldTradeListingParseError>
    : ExternallyTaggedCodec<fenwold_events::trade::FenwoldTradeListingParseError,
                            fenwold_events::trade::listing_parse_error_names> {};

}  // namespace fenwold::platform::json
