#pragma once

#include <charconv>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <fenwold_core/decimal.hpp>
#include <fenwold_core/unit.hpp>
#include <fenwold_events/trade/listing_parse_error.hpp>
#include <fenwold_events_codec/wire.hpp>

// Reading the values of listing tags.
namespace fenwold_trade::listing::tag_values {

using ParseError = fenwold_events::trade::FenwoldTradeListingParseError;
template <class T>
using Parsed = std::expected<T, ParseError>;

inline std::unexpected<ParseError> missing_tag(std::string_view tag) {
  return std::unexpected(ParseError(ParseError::MissingTag{std::string(tag)}));
}
inline std::unexpected<ParseError> invalid_tag(std::string_view tag) {
  return std::unexpected(ParseError(ParseError::InvalidTag{std::string(tag)}));
}
inline std::unexpected<ParseError> invalid_number(std::string_view tag) {
  return std::unexpected(ParseError(ParseError::InvalidNumber{std::string(tag)}));
}
inline std::unexpected<ParseError> invalid_unit() {
  return std::unexpected(ParseError(ParseError::InvalidUnit{}));
}

// Item `index` of the tag (0 is the name), or null past its end.
inline const std::string* item(const fenwold_events_codec::wire::Tag& tag,
                               std::size_t index) {
  return index < tag.size() ? &tag[index] : nullptr;
}

// An optional "+" then ASCII digits, nothing else, within the type's range.
template <class Unsigned>
std::optional<Unsigned> read_unsigned(std::string_view text) {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
  }
  if (text.empty() || text.front() < '0' || text.front() > '9') {
    return std::nullopt;
  }
  Unsigned number = 0;
  const auto [end, failure] =
      std::from_chars(text.data(), text.data() + text.size(), number);
  if (failure != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return number;
}

// The exact decimal of the untrimmed text, else InvalidNumber naming `tag`.
inline Parsed<fenwold_core::decimal::FenwoldCoreDecimal> parse_decimal(
    std::string_view text, std::string_view tag) {
  auto number = fenwold_core::decimal::FenwoldCoreDecimal::from_str(text);
  if (!number) {
    return invalid_number(tag);
  }
  return *number;
}

// A unit by any accepted name, else InvalidUnit.
inline Parsed<fenwold_core::unit::FenwoldCoreUnit> parse_unit(std::string_view text) {
  auto unit = fenwold_core::unit::from_str(text);
  if (!unit) {
    return invalid_unit();
  }
  return *unit;
}

// Each, g and ml: the units that are their own canonical unit.
inline bool is_canonical(fenwold_core::unit::FenwoldCoreUnit unit) {
  return fenwold_core::unit::canonical_unit(unit) == unit;
}

// Stores the cleaned item in a field that is still absent; a later tag
// never replaces a value already read.
void set_optional(std::optional<std::string>& field, const std::string* item);

}  // namespace fenwold_trade::listing::tag_values
