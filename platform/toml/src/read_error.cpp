/*
 * Writes a read error as text and finds such a report again inside a longer message. Both sides
 * rely on the same headline wording, so a change to the format string must also be made in the
 * constant and in the headline check.
 */
#include "fenwold/platform/toml/read_error.hpp"
#include "fenwold/platform/toml/report_start.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "fenwold/platform/text/control_escape.hpp"
#include "fenwold/platform/text/excerpt.hpp"

namespace fenwold::platform::toml {
namespace {

constexpr std::string_view report_headline = "TOML parse error at line ";

// The headline's numbers, "{line}, column {column}", and its line feed.
bool is_headline_rest(std::string_view text) {
  const auto digits = [&text] {
    // With nothing but digits left the search gives npos, which the minimum turns into the
    // remaining length.
    const std::size_t count = std::min(text.find_first_not_of("0123456789"), text.size());
    text.remove_prefix(count);
    return count > 0;
  };
  if (!digits() || !text.starts_with(", column ")) {
    return false;
  }
  text.remove_prefix(9);
  return digits() && text.starts_with('\n');
}

}  // namespace

std::string ReadError::message() const {
  // A reason that quotes a key or value keeps the report's lines its own.
  const std::string reason = text::escape_control_characters(reason_, text::LineFeeds::Escape);
  if (position_.line == 0) {
    return reason;
  }
  const std::string number = std::to_string(position_.line);
  const std::string gutter(number.size() + 1, ' ');
  const text::Excerpt shown =
      text::excerpt_around(excerpt_, position_.column > 0 ? position_.column - 1 : 0);
  const std::size_t carets =
      std::max<std::size_t>(1, std::min<std::size_t>(highlight_, shown.marked_room));
  return fmt::format("TOML parse error at line {}, column {}\n{}|\n{} | {}\n{}|{}{}\n{}\n",
                     position_.line, position_.column, gutter, number, shown.text, gutter,
                     std::string(shown.column + 1, ' '), std::string(carets, '^'), reason);
}

std::size_t report_start(std::string_view text) {
  // Goes from the last match towards the first. A match at 0 has to end the loop, since `at - 1`
  // would wrap to npos and start the search from the end again.
  for (std::size_t at = text.rfind(report_headline); at != std::string_view::npos;
       at = at == 0 ? std::string_view::npos : text.rfind(report_headline, at - 1)) {
    const bool opens_a_part = at == 0 || text.substr(0, at).ends_with(": ");
    if (opens_a_part && is_headline_rest(text.substr(at + report_headline.size()))) {
      return at;
    }
  }
  return std::string_view::npos;
}

}  // namespace fenwold::platform::toml
