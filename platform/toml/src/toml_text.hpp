#pragma once

#include <string>
#include <string_view>

namespace fenwold::platform::toml {

// How single TOML values and keys are spelled by the writer. Texts must be
// valid UTF-8.

// A bare key when `key` is made of A-Z a-z 0-9 _ - only, else a basic
// string.
std::string key_text(std::string_view key);

// A basic string: `"` and `\` escaped, as are the control characters
// (\b \t \n \f \r, the others as \u00XX); everything else as it is.
std::string basic_string(std::string_view text);

// The shortest text that reads back to `number`, always with a `.` or an
// exponent; "inf", "-inf" and "nan" for the values that are not finite.
std::string float_literal(double number);

}  // namespace fenwold::platform::toml
