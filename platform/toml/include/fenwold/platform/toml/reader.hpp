#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fenwold/platform/json/decode_error.hpp"
#include "fenwold/platform/json/value.hpp"
#include "fenwold/platform/toml/read_error.hpp"

namespace fenwold::platform::toml {

// Arrays, inline tables and tables may nest 127 deep; a document that goes
// deeper is refused with "recursion limit exceeded".
inline constexpr std::size_t nesting_limit = 128;

// The only member of the map that stands for a TOML date, time or
// date-time; its value is the text as written. Date-times thus read as a
// map, and a string field given one fails with "invalid type: map,
// expected a string".
inline constexpr std::string_view datetime_key = "$__toml_private_datetime";

// A TOML document read into the record engine's value tree, with what is
// needed to report a decoding failure against the text.
//
// Tables become objects with their keys in document order, arrays become
// arrays, integers (64-bit signed) integers, floats floats, and strings and
// booleans stay what they are. Every value and key carries the 1-based
// line and character column where it starts: a table written as a header
// starts at its header, the root at line 1 column 1, and a key of a header
// or a dotted key is the segment that names it.
class Document {
 public:
  // Made by parse().
  Document(json::Value root, std::vector<std::string> lines,
           std::unordered_map<std::uint64_t, std::uint32_t> highlights)
      : root_(std::move(root)),
        lines_(std::move(lines)),
        highlights_(std::move(highlights)) {}

  const json::Value& root() const { return root_; }

  // `error`, found while decoding root() or a part of it, as a report on
  // the line its position names.
  ReadError error_at(const json::DecodeError& error) const;

 private:
  json::Value root_;
  std::vector<std::string> lines_;  // The text's lines, without line ends
  // Characters that each key and value spans on its first line, by
  // (line << 32 | column) of its start.
  std::unordered_map<std::uint64_t, std::uint32_t> highlights_;
};

// Reads `text` as one TOML document (TOML 1.0 as toml11 reads it). Text
// that is not UTF-8 fails with the UTF-8 error's message and no position.
// A syntax error, a repeated key or table, an integer beyond 64 bits or
// nesting past nesting_limit (counting the segments of dotted keys and
// headers) fails with the position of the fault.
std::expected<Document, ReadError> parse(std::string_view text);

}  // namespace fenwold::platform::toml
