#pragma once

#include <string>
#include <string_view>

namespace fenwold::platform::text {

// Whether escape_control_characters leaves line feeds as they are.
enum class LineFeeds { Keep, Escape };

// `text` made safe for a terminal or a log line. Every control character
// but tab (C0, DEL and the C1 range U+0080-U+009F; line feed only with
// LineFeeds::Escape), the line and paragraph separators U+2028 and U+2029,
// and every bidirectional embedding, override and isolate (U+202A-U+202E,
// U+2066-U+2069) is written as "\u{1b}" and the like, so outside text
// cannot move the cursor, recolour or retitle the terminal, make a line
// show another text than it holds, or start a line of its own. A byte that
// is not part of valid UTF-8 is written as "\x{ff}".
std::string escape_control_characters(std::string_view text, LineFeeds line_feeds);

// The same appended to `out`.
void append_control_escaped(std::string& out, std::string_view text, LineFeeds line_feeds);

}  // namespace fenwold::platform::text
