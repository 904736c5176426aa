#pragma once

#include <string>
#include <string_view>

namespace fenwold::platform::text {

// Whether showing `code_point` as it is could make text show another text
// than it holds: the C0 controls (tab and line feed among them), DEL, the
// C1 range U+0080-U+009F, the line and paragraph separators U+2028 and
// U+2029, the bidirectional marks, embeddings, overrides and isolates
// (U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069) and the invisible
// U+00AD, U+200B and U+FEFF. Terminal text, log lines and the JSON we
// print all escape these.
bool hides_what_text_holds(char32_t code_point);

// Whether escape_control_characters leaves line feeds as they are.
enum class LineFeeds { Keep, Escape };

// `text` made safe for a terminal or a log line: every character
// hides_what_text_holds names but tab (line feed only with
// LineFeeds::Escape) is written as "\u{1b}" and the like, so outside text
// cannot move the cursor, recolour or retitle the terminal, make a line
// show another text than it holds, or start a line of its own. A byte that
// is not part of valid UTF-8 is written as "\x{ff}".
std::string escape_control_characters(std::string_view text, LineFeeds line_feeds);

// The same appended to `out`.
void append_control_escaped(std::string& out, std::string_view text, LineFeeds line_feeds);

}  // namespace fenwold::platform::text
