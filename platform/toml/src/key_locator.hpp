#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace fenwold::platform::toml {

// Where a key is written on its line: byte offset and length, quotes of a
// quoted key included. toml11 keeps no place for keys, only for values;
// TOML puts a key on the line where its value, its header or its dotted
// key starts, so each is found from there.
struct KeySpan {
  std::size_t offset;
  std::size_t length;
};

// The last key segment before the value that starts at `value_offset` of
// `line`, written "key = value" (dotted or not); none when the text in
// front of the value is not of that form.
std::optional<KeySpan> key_before_value(std::string_view line,
                                        std::size_t value_offset);

// Segment `index` (from 0) of the dotted key that starts at `offset` of
// `line`, or of the key of the header "[a.b]" or "[[a.b]]" that starts
// there; none when the key has fewer segments.
std::optional<KeySpan> dotted_key_segment(std::string_view line,
                                          std::size_t offset,
                                          std::size_t index);

}  // namespace fenwold::platform::toml
