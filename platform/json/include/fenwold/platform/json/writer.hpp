#pragma once

#include <string>
#include <string_view>

#include "fenwold/platform/json/value.hpp"

namespace fenwold::platform::json {

// JSON text of a value. Strings escape `"`, `\` and the control characters
// (\b \f \n \r \t, the others as \u00xx); `/` and non-ASCII stay as they
// are. Floats take the shortest text that reads back to the same double
// (float_text); a float that is not finite is written as null.

// Which characters of a string are written as escapes.
enum class Escapes {
  // Only what JSON requires, as above: the exact text peers sign, hash
  // and compare.
  Required,
  // Also every other character platform::text::hides_what_text_holds
  // names (DEL, the C1 controls, U+2028, U+2029, the bidirectional and
  // invisible characters) as \uxxxx, for JSON a terminal may show. The
  // value read back is the same.
  Shown,
};

// Appends `text` as a JSON string, quotes included, escaped as above. A
// byte that is not part of valid UTF-8 is copied as it is.
void append_string(std::string& out, std::string_view text,
                   Escapes escapes = Escapes::Required);

// No white space at all.
std::string write_compact(const Value& value, Escapes escapes = Escapes::Required);

// Two-space indentation, one member or element a line, `"key": value`,
// `[]` and `{}` for empty containers, no final line feed.
std::string write_pretty(const Value& value, Escapes escapes = Escapes::Required);

// As above with the members of every object in ascending byte order of
// their keys; members with equal keys keep their order.
std::string write_compact_sorted(const Value& value);
std::string write_pretty_sorted(const Value& value);

}  // namespace fenwold::platform::json
