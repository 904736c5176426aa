#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace fenwold::platform::toml {

// The reason given for a document nested too deeply.
inline constexpr std::string_view recursion_reason = "recursion limit exceeded";

// What the text's structure shows before toml11 reads it.
struct TextStructure {
  // The byte offset of the first key segment, array or inline table
  // outside strings and comments that lies `limit` levels deep, or none.
  // Each segment of a header or dotted key is a level below the table it
  // stands in (the tables of "[[a]]" one more), and each array or inline
  // table one below what holds it, as in the value tree, which refuses the
  // rest. toml11 reads nested arrays, inline tables and dotted keys by
  // recursion and overflows the stack on a few thousand levels, so the
  // text is measured before it is handed over.
  std::optional<std::size_t> excess_nesting;
  // Where a line break may go before an element of an array that stands
  // outside any inline table: just after its "[" and after each of its
  // commas. Ascending; empty when the nesting is in excess.
  std::vector<std::size_t> element_breaks;
};

TextStructure scan_structure(std::string_view text, std::size_t limit);

}  // namespace fenwold::platform::toml
