#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fenwold/platform/json/value.hpp"

namespace fenwold::platform::json {

// How the value being decoded reached the program. The paths accept and
// refuse the same values but for two cases: an array form with values
// beyond the last field, and a variant given by its index.
enum class ReadPath : std::uint8_t {
  text,      // Straight from JSON text (from_json)
  buffered,  // From a value parsed earlier and held
  toml,      // From a TOML document: as buffered, but the array form of a
             // record whose table says so ignores values beyond its fields
};

// A value that does not fit the type asked for: the exact message and the
// position the message names.
class DecodeError {
 public:
  DecodeError(std::string message, Position position)
      : message_(std::move(message)), position_(position) {}

  const std::string& message() const { return message_; }
  Position position() const { return position_; }
  // The same message named at another position.
  DecodeError moved_to(Position position) const { return {message_, position}; }

  friend bool operator==(const DecodeError&, const DecodeError&) = default;

 private:
  std::string message_;
  Position position_;
};

// What a value is, as the messages show it: "null", "boolean `true`",
// "integer `5`", "floating point `1.5`", "string \"abc\"", "sequence",
// "map".
std::string describe(const Value& found);

// "`a`" for one name, "`a` or `b`" for two, "one of `a`, `b`, `c`" for more.
std::string one_of(std::span<const std::string_view> names);

// "{expecting} with 1 element", "{expecting} with {count} elements".
std::string with_element_count(std::string_view expecting, std::size_t count);

// The messages of the record convention. Those about a value are named at
// the value's position.

// "invalid type: {describe(found)}, expected {expected}".
DecodeError invalid_type(const Value& found, std::string_view expected);
// "invalid type: {found}, expected {expected}" for a found text of its own,
// such as "unit variant".
DecodeError invalid_type(std::string_view found, std::string_view expected,
                         Position position);
// "invalid value: {describe(found)}, expected {expected}".
DecodeError invalid_value(const Value& found, std::string_view expected);
// "invalid value: {found}, expected {expected}".
DecodeError invalid_value(std::string_view found, std::string_view expected,
                          Position position);
// "invalid length {length}, expected {expected}".
DecodeError invalid_length(std::size_t length, std::string_view expected,
                           Position position);
// "missing field `{field}`".
DecodeError missing_field(std::string_view field, Position position);
// "duplicate field `{field}`".
DecodeError duplicate_field(std::string_view field, Position position);
// "unknown field `{key}`, expected {one_of(expected)}", or ", there are no
// fields" after the key when `expected` is empty.
DecodeError unknown_field(std::string_view key,
                          std::span<const std::string_view> expected,
                          Position position);
// "unknown variant `{name}`, expected {one_of(expected)}".
DecodeError unknown_variant(std::string_view name,
                            std::span<const std::string_view> expected,
                            Position position);
// An array form holding more than `wanted` values. Text path: "trailing
// characters", named where the first value too many ends. Buffered path:
// "invalid length {items.size()}, expected {wanted} elements in sequence"
// ("1 element in sequence") at `array_end`.
DecodeError extra_elements(const Array& items, std::size_t wanted,
                           Position array_end, ReadPath path);

}  // namespace fenwold::platform::json
