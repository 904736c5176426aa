#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fenwold::platform::text {

// The most characters of one line or value that an error message quotes,
// so a message about a huge one-line file stays short.
inline constexpr std::size_t excerpt_width = 120;

// The stretch of a line that a message shows.
struct Excerpt {
  std::string text;          // the characters shown, "…" at each end that was cut
  std::size_t column;        // characters of `text` before the one it is about
  std::size_t marked_room;   // characters of the line in `text` from `column` on
};

// At most excerpt_width characters of `line` around its character `column`
// (counted from 0, and at most one past the end); a line no longer than
// that comes back whole. Characters are UTF-8 code points.
Excerpt excerpt_around(std::string_view line, std::size_t column);

// `text` cut after its first excerpt_width characters, "…" marking the cut.
std::string excerpt_start(std::string_view text);

}  // namespace fenwold::platform::text
