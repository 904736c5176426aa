/*
 * Recovers the cause and place of a syntax error from the text of a toml11 message. The message is
 * cut into lines, and neighbouring lines are tried as a quoted source line with its mark below;
 * the last pair that fits gives the place. The first line gives the reason, with the comment
 * beside that mark standing in when nothing is left of it. The pieces are views into the message
 * until the reason is copied out.
 */
#include "syntax_report.hpp"

#include <charconv>
#include <vector>

namespace fenwold::platform::toml {
namespace {

constexpr std::string_view error_tag = "[error] ";
constexpr std::string_view point_mark = "^--- ";

// A line break at the very end opens no further line: "a\n" gives one line, and empty text gives
// none.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) {
      break;
    }
    text.remove_prefix(end + 1);
  }
  return lines;
}

// toml11 opens most causes with the function that found them
// ("toml::parse_array: ...", at times with nothing after it); the reader of
// a report has no use for it.
std::string_view without_function_name(std::string_view headline) {
  const std::size_t space = headline.find(' ');
  std::string_view name = headline.substr(0, space);
  if (name.ends_with(':')) {
    name.remove_suffix(1);
  }
  // Lowercase letters alone are not enough: "toml::parse_array:" counts as a function, while an
  // ordinary first word such as "value:" stays in the reason.
  const bool names_a_function =
      name.find_first_not_of("abcdefghijklmnopqrstuvwxyz_:") == std::string_view::npos &&
      (name.find('_') != std::string_view::npos ||
       name.find("::") != std::string_view::npos);
  if (!names_a_function) {
    return headline;
  }
  return space == std::string_view::npos ? std::string_view() : headline.substr(space + 1);
}

// The line number of a quoted source line " 12 | key = value".
std::optional<std::uint32_t> quoted_line_number(std::string_view line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    return std::nullopt;
  }
  std::uint32_t number = 0;
  const auto [end, error] =
      std::from_chars(line.data() + start, line.data() + line.size(), number);
  // The digits must be followed directly by " | ", so text that merely opens with a number is
  // turned down, as is a number beyond 32 bits.
  if (error != std::errc{} ||
      !std::string_view(end, line.data() + line.size()).starts_with(" | ")) {
    return std::nullopt;
  }
  return number;
}

struct Mark {
  std::size_t byte_offset;
  std::size_t length;
  std::string_view comment;
};

// The mark under a quoted line: "   |     ^--- comment" for one place or
// "   |     ~~~~ comment" for a span.
std::optional<Mark> mark_of(std::string_view line) {
  // Only spaces may stand before the bar, which tells a mark line from a numbered source line.
  // Dropping the bar and one space makes the offset count from the start of the source text: five
  // spaces after the bar give offset 4.
  const std::size_t bar = line.find("| ");
  if (bar == std::string_view::npos ||
      line.find_first_not_of(' ') != bar) {
    return std::nullopt;
  }
  const std::string_view after = line.substr(bar + 2);
  const std::size_t offset = after.find_first_not_of(' ');
  if (offset == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view marked = after.substr(offset);
  if (marked.starts_with(point_mark)) {
    return Mark{offset, 1, marked.substr(point_mark.size())};
  }
  const std::size_t tildes = marked.find_first_not_of('~');
  if (tildes == 0) {
    return std::nullopt;
  }
  const std::string_view rest = marked.substr(std::min(tildes, marked.size()));
  return Mark{offset, tildes == std::string_view::npos ? marked.size() : tildes,
              rest.empty() ? rest : rest.substr(1)};
}

}  // namespace

SyntaxReport read_syntax_report(std::string_view message) {
  const std::vector<std::string_view> lines = lines_of(message);
  SyntaxReport report;
  std::string_view comment;
  // Later pairs overwrite earlier ones, so the last place wins. Comparing `index + 1` keeps the
  // bound from wrapping around when there are no lines.
  for (std::size_t index = 0; index + 1 < lines.size(); ++index) {
    const auto number = quoted_line_number(lines[index]);
    const auto mark = mark_of(lines[index + 1]);
    if (number && mark) {
      report.line = *number;
      report.byte_offset = mark->byte_offset;
      report.length = mark->length;
      comment = mark->comment;
    }
  }
  std::string_view headline = lines.empty() ? std::string_view() : lines.front();
  if (headline.starts_with(error_tag)) {
    headline.remove_prefix(error_tag.size());
  }
  headline = without_function_name(headline);
  report.reason = std::string(headline.empty() ? comment : headline);
  return report;
}

}  // namespace fenwold::platform::toml
