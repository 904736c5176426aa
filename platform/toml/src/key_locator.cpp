/*
 * Finds the bytes that a key takes up on its source line, working either backwards from a value or
 * forwards from the start of a dotted key or header. Both searches step over blanks and accept a
 * simple key as bare or quoted. They look at a single line and keep no state between calls. Text
 * that does not fit the expected form gives none.
 */
#include "key_locator.hpp"

#include <algorithm>

namespace fenwold::platform::toml {
namespace {

bool is_bare_key_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::size_t skip_blanks(std::string_view line, std::size_t at) {
  while (at < line.size() && is_blank(line[at])) {
    ++at;
  }
  return at;
}

// The end of the simple key (bare, "basic" or 'literal') that starts at
// `start`, or none.
std::optional<std::size_t> simple_key_end(std::string_view line,
                                          std::size_t start) {
  if (start >= line.size()) {
    return std::nullopt;
  }
  const char first = line[start];
  if (first == '"' || first == '\'') {
    std::size_t at = start + 1;
    while (at < line.size() && line[at] != first) {
      // In a basic string a backslash takes the next character with it, so `\"` does not close the
      // key. The step of two may pass the end of the line, which the check below treats as an
      // unclosed quote.
      at += (first == '"' && line[at] == '\\') ? 2 : 1;
    }
    if (at >= line.size()) {
      return std::nullopt;
    }
    return at + 1;
  }
  std::size_t at = start;
  while (at < line.size() && is_bare_key_char(line[at])) {
    ++at;
  }
  if (at == start) {
    return std::nullopt;
  }
  return at;
}

// A quote at `at` is escaped when an odd number of backslashes stands
// right before it.
bool is_escaped(std::string_view line, std::size_t at) {
  std::size_t backslashes = 0;
  // The bound keeps the index from wrapping below zero when the backslashes reach back to the
  // start of the line.
  while (at > backslashes && line[at - backslashes - 1] == '\\') {
    ++backslashes;
  }
  return backslashes % 2 == 1;
}

// The start of the simple key that ends just before `end`, or none.
std::optional<std::size_t> simple_key_start(std::string_view line,
                                            std::size_t end) {
  if (end == 0) {
    return std::nullopt;
  }
  const char last = line[end - 1];
  if (last == '"' || last == '\'') {
    for (std::size_t at = end - 1; at-- > 0;) {
      if (line[at] == last && (last == '\'' || !is_escaped(line, at))) {
        return at;
      }
    }
    return std::nullopt;
  }
  std::size_t at = end;
  while (at > 0 && is_bare_key_char(line[at - 1])) {
    --at;
  }
  if (at == end) {
    return std::nullopt;
  }
  return at;
}

}  // namespace

std::optional<KeySpan> key_before_value(std::string_view line,
                                        std::size_t value_offset) {
  // For `a.b = 1` and offset 6 the walk goes back over a blank, the `=` and another blank, and the
  // bare key in front of them gives offset 2 and length 1.
  std::size_t at = std::min(value_offset, line.size());
  while (at > 0 && is_blank(line[at - 1])) {
    --at;
  }
  if (at == 0 || line[at - 1] != '=') {
    return std::nullopt;
  }
  --at;
  while (at > 0 && is_blank(line[at - 1])) {
    --at;
  }
  const auto start = simple_key_start(line, at);
  if (!start) {
    return std::nullopt;
  }
  return KeySpan{*start, at - *start};
}

std::optional<KeySpan> dotted_key_segment(std::string_view line,
                                          std::size_t offset,
                                          std::size_t index) {
  std::size_t at = offset;
  // At most two brackets are skipped, so segment 1 of `[[a.b]]` is found at offset 4.
  for (int bracket = 0; bracket < 2 && at < line.size() && line[at] == '['; ++bracket) {
    ++at;
  }
  at = skip_blanks(line, at);
  for (std::size_t segment = 0;; ++segment) {
    const auto end = simple_key_end(line, at);
    if (!end) {
      return std::nullopt;
    }
    if (segment == index) {
      return KeySpan{at, *end - at};
    }
    at = skip_blanks(line, *end);
    if (at >= line.size() || line[at] != '.') {
      return std::nullopt;
    }
    at = skip_blanks(line, at + 1);
  }
}

}  // namespace fenwold::platform::toml
