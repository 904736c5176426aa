#pragma once

#include <cstddef>
#include <expected>
#include <string_view>

#include "fenwold/platform/json/read_error.hpp"
#include "fenwold/platform/json/value.hpp"

namespace fenwold::platform::json {

// Arrays and objects may nest 127 deep; the 128th level is refused with
// "recursion limit exceeded".
inline constexpr std::size_t nesting_limit = 128;

// Reads one JSON value (RFC 8259, strict: no comments, no trailing commas)
// that makes up the whole of `text`, surrounded by optional white space.
// Strings must be valid UTF-8. Each value and key carries the position
// where it ended. The failure texts are fixed: "EOF while parsing a value",
// "EOF while parsing a string", "EOF while parsing an object", "EOF while
// parsing a list", "expected value", "expected ident", "expected `:`",
// "expected `,` or `}`", "expected `,` or `]`", "key must be a string",
// "trailing comma", "invalid escape", "invalid number", "number out of
// range", "control character (\u0000-\u001F) found while parsing a string",
// "invalid unicode code point", "lone leading surrogate in hex escape",
// "unexpected end of hex escape", "trailing characters" and "recursion
// limit exceeded"; the position is that of the last byte read (of the byte
// looked at, for a failure found by looking ahead).
std::expected<Value, ReadError> parse(std::string_view text);

}  // namespace fenwold::platform::json
