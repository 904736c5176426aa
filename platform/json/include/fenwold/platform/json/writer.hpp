#pragma once

#include <string>
#include <string_view>

#include "fenwold/platform/json/value.hpp"

namespace fenwold::platform::json {

// JSON text of a value. Strings escape `"`, `\` and the control characters
// (\b \f \n \r \t, the others as \u00xx); `/` and non-ASCII stay as they
// are. Floats take the shortest text that reads back to the same double
// (float_text); a float that is not finite is written as null.

// Appends `text` as a JSON string, quotes included, escaped as above.
void append_string(std::string& out, std::string_view text);

// No white space at all.
std::string write_compact(const Value& value);

// Two-space indentation, one member or element a line, `"key": value`,
// `[]` and `{}` for empty containers, no final line feed.
std::string write_pretty(const Value& value);

// As above with the members of every object in ascending byte order of
// their keys; members with equal keys keep their order.
std::string write_compact_sorted(const Value& value);
std::string write_pretty_sorted(const Value& value);

}  // namespace fenwold::platform::json
