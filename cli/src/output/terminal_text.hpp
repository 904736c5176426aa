#pragma once

#include <string>
#include <string_view>

#include "output/output_buffer.hpp"

namespace fenwold::output {

// `value` for a place in human output that holds one value on one line: a
// line feed inside it is written "\u{a}", so outside text cannot start a
// line of its own there. Other control characters are left to
// platform::text::escape_control_characters.
std::string one_line_value(std::string_view value);
// The same appended to `buffer`.
Rendered append_one_line_value(OutputBuffer& buffer, std::string_view value);

}  // namespace fenwold::output
