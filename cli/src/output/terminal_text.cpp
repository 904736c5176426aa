/*
 * Escapes control characters for human output, with line feeds kept only inside a file reader's
 * report.
 */
#include "output/terminal_text.hpp"

#include <algorithm>

#include "fenwold/platform/text/control_escape.hpp"
#include "fenwold/platform/toml/report_start.hpp"

namespace fenwold::output {

namespace text = platform::text;

std::string one_line_value(std::string_view value) {
  return text::escape_control_characters(value, text::LineFeeds::Escape);
}

std::string message_lines(std::string_view message) {
  // Clamped because substr throws for a start past the end; at size() the report part is simply
  // empty.
  const std::size_t report = std::min(platform::toml::report_start(message), message.size());
  return one_line_value(message.substr(0, report)) +
         text::escape_control_characters(message.substr(report), text::LineFeeds::Keep);
}

}  // namespace fenwold::output
