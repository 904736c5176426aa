#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fenwold/platform/json/value.hpp"
#include "fenwold/platform/toml/read_error.hpp"

namespace fenwold::platform::toml {

// The lines of `text`, split at "\n", each without its line end ("\r\n"
// included).
std::vector<std::string> split_lines(std::string_view text);

// The byte offset in `text` where each of its lines starts, in order.
std::vector<std::size_t> line_starts(std::string_view text);

// A byte of a text: its line (from 1) and the bytes before it there.
struct LinePlace {
  std::uint32_t line;
  std::size_t byte_offset;
};

// Where byte `offset` of a text whose lines start at `starts` lies.
LinePlace place_of(const std::vector<std::size_t>& starts, std::size_t offset);

// Line `number` (from 1) of `lines`; empty past the last one.
std::string_view line_at(const std::vector<std::string>& lines,
                         std::uint32_t number);

// Characters of UTF-8 `bytes`: the bytes that do not continue a sequence.
std::uint32_t character_count(std::string_view bytes);

// The key of a start position in a table of highlight widths.
inline std::uint64_t position_key(json::Position position) {
  return (std::uint64_t{position.line} << 32) | position.column;
}

// A report of `reason` about the `length` bytes from `byte_offset` of line
// `line`.
ReadError error_on_line(std::string reason,
                        const std::vector<std::string>& lines,
                        std::uint32_t line, std::size_t byte_offset,
                        std::size_t length);

}  // namespace fenwold::platform::toml
