#pragma once

#include <string>
#include <string_view>

namespace fenwold::render {

// Human text made safe for a terminal: every control character but line
// feed and tab (C0, DEL and the C1 range U+0080-U+009F) is written as
// "\u{1b}" and the like, so text from relays, the replica, the daemon or
// child processes cannot move the cursor, recolour or retitle the
// terminal. A byte that is not part of valid UTF-8 is written as "\x{ff}".
std::string escape_control_characters(std::string_view text);

// `value` for a place in human output that holds one value on one line: a
// line feed inside it is written "\u{a}", so outside text cannot start a
// line of its own there. Other control characters are left to
// escape_control_characters.
std::string one_line_value(std::string_view value);

}  // namespace fenwold::render
