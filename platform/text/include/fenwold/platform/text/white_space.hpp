#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fenwold::platform::text {

// True for the code points with the Unicode White_Space property:
// U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028,
// U+2029, U+202F, U+205F and U+3000.
bool is_white_space(char32_t code_point);

// The views below take UTF-8 text and return a part of it. Bytes that do
// not form a well-formed sequence are not white space, so trimming stops
// at them.
std::string_view trim_start_white_space(std::string_view text);
std::string_view trim_end_white_space(std::string_view text);
std::string_view trim_white_space(std::string_view text);

// True when nothing is left of `text` after trimming white space.
bool is_blank(std::string_view text);

// `text` trimmed of white space, or none when nothing is left: an
// optional text field whose blank value means "not given".
std::optional<std::string> non_empty(std::string_view text);

}  // namespace fenwold::platform::text
