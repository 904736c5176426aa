#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "fenwold/platform/json/value.hpp"

namespace fenwold::platform::toml {

// Why a value tree has no TOML text.
class WriteError {
 public:
  enum class Kind : std::uint8_t {
    not_a_table,           // The document itself is no object
    null_in_array,         // TOML has no null to write inside an array
    invalid_utf8,          // A key or string that is not UTF-8
    integer_out_of_range,  // An integer above the 64-bit signed range
  };

  // `path` is the dotted key of the value at fault.
  WriteError(Kind kind, std::string path)
      : kind_(kind), path_(std::move(path)) {}

  Kind kind() const { return kind_; }
  // "a TOML document must be a table", "cannot write a null inside
  // `{path}`", "cannot write `{path}`: text is not valid UTF-8" or "cannot
  // write `{path}`: integer beyond the 64-bit signed range".
  std::string message() const;

  friend bool operator==(const WriteError&, const WriteError&) = default;

 private:
  Kind kind_;
  std::string path_;
};

// Layout choices beyond the plain form below.
struct WriteOptions {
  // A plain list of two or more values is spread over lines: `[` on the
  // key's line, each value on its own line indented by four spaces and
  // followed by a comma, `]` on a line of its own.
  bool spread_lists = false;
  // With spread_lists, lists inside lists (at any depth) follow the same
  // rule, with the same four-space indent rather than a deeper one, so a
  // nested `]` starts its line.
  bool spread_nested_lists = false;
  // A table that holds only sub-tables gets no header of its own; they
  // stand under their dotted headers. An empty table keeps its header.
  bool implicit_parent_tables = false;
};

// TOML text of an object. In each table its plain values come first, one
// `key = value` line each, then its sub-tables and arrays of tables (an
// array whose elements are all objects) as sections, both in member order.
// Null members are left out. A sub-table's header is written even when it
// holds nothing; an empty array is written `[]`. Keys are bare when made
// of A-Z a-z 0-9 _ - only, else basic strings; strings are basic strings
// with `"`, `\` and control characters escaped; floats take the shortest
// text that reads back to the same double, always with a `.` or an
// exponent (and `inf`, `-inf`, `nan`). Every line ends "\n"; a blank line
// comes before each header that does not open the text.
std::expected<std::string, WriteError> write_document(const json::Value& root,
                                                     WriteOptions options = {});

}  // namespace fenwold::platform::toml
