#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace fenwold::output {

// `value` for a place in human output that holds one value on one line:
// what platform::text::escape_control_characters escapes, line feeds
// included, is written "\u{a}" and the like, so outside text can neither
// act on the terminal nor start a line of its own there.
std::string one_line_value(std::string_view value);

// A message for human output: one line as one_line_value makes it, except
// that the report of a file reader it ends with (a TOML parse error's
// headline, excerpt, carets and reason) keeps its lines, as the error line
// on standard error shows it.
std::string message_lines(std::string_view message);

namespace detail {

template <class Value>
decltype(auto) inert_argument(const Value& value) {
  if constexpr (std::is_convertible_v<const Value&, std::string_view>) {
    return one_line_value(value);
  } else {
    return value;
  }
}

}  // namespace detail

// `format`, our own text with its own line breaks, filled with `values`,
// each text among them put in as one_line_value: a value from outside
// stays inside the line it was given.
template <class... Values>
std::string filled(
    fmt::format_string<decltype(detail::inert_argument(std::declval<const Values&>()))...> format,
    const Values&... values) {
  return fmt::format(format, detail::inert_argument(values)...);
}

}  // namespace fenwold::output
