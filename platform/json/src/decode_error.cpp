/*
 * Builds the messages of decoding errors and pairs each with the position it is given. Callers
 * pass either a value, which describe() puts into words, or a ready description with its own
 * position; the first form forwards to the second, so both read alike. Lists of accepted names go
 * through one_of(), and text taken from the input is shortened by excerpt_start before it enters a
 * message.
 */
#include "fenwold/platform/json/decode_error.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "fenwold/platform/json/float_text.hpp"
#include "fenwold/platform/text/excerpt.hpp"

namespace fenwold::platform::json {
namespace {

// Short escapes of a string shown in a message.
constexpr std::array<std::pair<char, std::string_view>, 6> quoted_escapes{{
    {'"', "\\\""},
    {'\\', "\\\\"},
    {'\n', "\\n"},
    {'\r', "\\r"},
    {'\t', "\\t"},
    {'\0', "\\0"},
}};

// A string shown in a message: in double quotes, with quotes, backslashes
// and control characters escaped so the message stays on one line, and
// cut after its start.
std::string shown_in_quotes(std::string_view value) {
  std::string shown = "\"";
  for (char c : text::excerpt_start(value)) {
    const auto* escape = std::find_if(
        quoted_escapes.begin(), quoted_escapes.end(),
        [c](const auto& row) { return row.first == c; });
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the test for
    // being below 0x20; as unsigned it is copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    // The table comes first because line feed, tab and others in it are also below 0x20 and would
    // otherwise get the longer numeric form.
    if (escape != quoted_escapes.end()) {
      shown += escape->second;
    } else if (byte < 0x20 || byte == 0x7F) {
      shown += fmt::format("\\u{{{:x}}}", byte);
    } else {
      shown += c;
    }
  }
  shown += '"';
  return shown;
}

}  // namespace

std::string describe(const Value& found) {
  switch (found.kind()) {
    case Kind::null:
      return "null";
    case Kind::boolean:
      return fmt::format("boolean `{}`", *found.if_bool());
    case Kind::integer:
      // Only a negative integer has no unsigned form, and it is stored as signed 64-bit, so the
      // dereference of as_i64() below always has a value.
      if (const auto number = found.as_u64()) {
        return fmt::format("integer `{}`", *number);
      }
      return fmt::format("integer `{}`", *found.as_i64());
    case Kind::floating:
      return fmt::format("floating point `{}`", float_text(*found.if_float()));
    case Kind::string:
      return "string " + shown_in_quotes(*found.if_string());
    case Kind::array:
      return "sequence";
    case Kind::object:
      return "map";
  }
  return {};
}

std::string one_of(std::span<const std::string_view> names) {
  switch (names.size()) {
    case 1:
      return fmt::format("`{}`", names[0]);
    case 2:
      return fmt::format("`{}` or `{}`", names[0], names[1]);
    // The separator closes one backtick pair and opens the next: a, b and c give "one of `a`, `b`,
    // `c`". An empty list also lands here.
    default:
      return fmt::format("one of `{}`", fmt::join(names, "`, `"));
  }
}

std::string with_element_count(std::string_view expecting, std::size_t count) {
  return fmt::format("{} with {} element{}", expecting, count,
                     count == 1 ? "" : "s");
}

DecodeError invalid_type(const Value& found, std::string_view expected) {
  return invalid_type(describe(found), expected, found.position());
}

DecodeError invalid_type(std::string_view found, std::string_view expected,
                         Position position) {
  return {fmt::format("invalid type: {}, expected {}", found, expected),
          position};
}

DecodeError invalid_value(const Value& found, std::string_view expected) {
  return invalid_value(describe(found), expected, found.position());
}

DecodeError invalid_value(std::string_view found, std::string_view expected,
                          Position position) {
  return {fmt::format("invalid value: {}, expected {}", found, expected),
          position};
}

DecodeError invalid_length(std::size_t length, std::string_view expected,
                           Position position) {
  return {fmt::format("invalid length {}, expected {}", length, expected),
          position};
}

DecodeError missing_field(std::string_view field, Position position) {
  return {fmt::format("missing field `{}`", field), position};
}

DecodeError duplicate_field(std::string_view field, Position position) {
  return {fmt::format("duplicate field `{}`", field), position};
}

DecodeError unknown_field(std::string_view key,
                          std::span<const std::string_view> expected,
                          Position position) {
  // Without this case one_of() would print an empty pair of backticks as the expected name.
  if (expected.empty()) {
    return {fmt::format("unknown field `{}`, there are no fields", text::excerpt_start(key)),
            position};
  }
  return {fmt::format("unknown field `{}`, expected {}", text::excerpt_start(key),
                      one_of(expected)),
          position};
}

DecodeError unknown_variant(std::string_view name,
                            std::span<const std::string_view> expected,
                            Position position) {
  return {fmt::format("unknown variant `{}`, expected {}", text::excerpt_start(name),
                      one_of(expected)),
          position};
}

// Needs more than `wanted` items, since the text path indexes the first surplus one. With 3 items
// and 2 wanted, that path reports "trailing characters" at items[2]; otherwise the message is
// "invalid length 3, expected 2 elements in sequence" at the array's end.
DecodeError extra_elements(const Array& items, std::size_t wanted,
                           Position array_end, ReadPath path) {
  if (path == ReadPath::text) {
    return {"trailing characters", items[wanted].position()};
  }
  return invalid_length(
      items.size(),
      fmt::format("{} element{} in sequence", wanted, wanted == 1 ? "" : "s"),
      array_end);
}

}  // namespace fenwold::platform::json
