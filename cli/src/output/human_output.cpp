/*
 * Builds the parts of a result's human text: the cleaned body, then the Details and Trace blocks
 * appended to it. Cleaning a part also gathers the rows lifted from it, which append_details later
 * merges with the alternative's own rows. Text that is not UTF-8 ends the work with an error.
 */
#include "output/human_output.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "fenwold/platform/text/control_escape.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "fenwold/platform/text/white_space.hpp"

namespace fenwold::output {

namespace text = platform::text;

std::expected<void, error::RuntimeError> check_utf8(std::string_view written,
                                                    std::string_view format, std::size_t offset) {
  if (auto valid = text::validate_utf8(written); !valid) {
    const text::Utf8Error whole(offset + valid.error().valid_up_to(), valid.error().error_len());
    return std::unexpected(
        error::RuntimeError::message(fmt::format(fmt::runtime(format), whole.message())));
  }
  return {};
}

std::string escaped(std::string_view written) {
  return text::escape_control_characters(written, text::LineFeeds::Keep);
}

void add_cleaned(CleanedBody& cleaned, TextCleaner& cleaner, std::string_view part) {
  cleaner.add(part);
  CleanedText text = cleaner.take();
  cleaned.body.append(std::move(text.body));
  std::ranges::move(text.lifted, std::back_inserter(cleaned.lifted));
}

std::expected<CleanedBody, error::RuntimeError> cleaned_around_middle(std::string_view before,
                                                               const CleanedBlocks& middle,
                                                               std::string_view after) {
  FENWOLD_TRY(check_utf8(before, human_not_utf8));
  // Counting before and the middle's source_size places the error in the whole text: with 10 and
  // 100 bytes there, a fault at byte 5 of after is reported at 115.
  FENWOLD_TRY(check_utf8(after, human_not_utf8, before.size() + middle.source_size));
  CleanedBody cleaned;
  TextCleaner head(ControlCharacters::Escape);
  add_cleaned(cleaned, head, before);
  // The middle is written where the view holds it, not copied.
  middle.body.borrow_into(cleaned.body);
  cleaned.lifted.insert(cleaned.lifted.end(), middle.lifted.begin(), middle.lifted.end());
  // The middle never passes through a cleaner here, so the tail gets a fresh one that is told what
  // precedes it.
  TextCleaner tail(ControlCharacters::Escape, TextCleaner::Start::AfterEmptyLine);
  add_cleaned(cleaned, tail, after);
  return cleaned;
}

void append_details(OutputText& written, std::vector<FieldRow> rows,
                    std::vector<FieldRow> lifted) {
  // Rows added by this loop are compared too, so of two lifted rows with the same label only the
  // first is kept.
  for (FieldRow& row : lifted) {
    const bool taken = std::ranges::any_of(
        rows, [&](const FieldRow& existing) { return existing.label == row.label; });
    if (!taken) {
      rows.push_back(std::move(row));
    }
  }
  if (rows.empty()) {
    return;
  }
  // The leading line feed is left out when nothing precedes the block.
  std::string details = written.empty() ? "" : "\n";
  details += "Details\n";
  details += render_field_rows_string(rows);
  written.append(escaped(details));
}

std::expected<void, error::RuntimeError> append_trace(OutputText& written, std::string_view command,
                                               const OutputText& json) {
  const std::string json_text = json.joined();
  if (auto valid = check_utf8(json_text, "trace render output was not utf8: {}"); !valid) {
    return valid;
  }
  std::string_view json_lines = text::trim_end_white_space(json_text);
  std::string trace = written.empty() ? "" : "\n";
  trace += "Trace\n";
  const FieldRow command_row[] = {{"Command", std::string(command)}};
  trace += render_field_rows_string(command_row);
  while (!json_lines.empty()) {
    // The last line has no line feed after the trim, so find returns npos and the end of the text
    // stands in for it.
    const std::size_t end = std::min(json_lines.find('\n'), json_lines.size());
    trace += "  ";
    trace.append(json_lines.substr(0, end));
    trace += '\n';
    // The cap keeps the last step inside the view: for a remaining "{}", end is 2 and 2 bytes are
    // removed, not 3.
    json_lines.remove_prefix(std::min(end + 1, json_lines.size()));
  }
  written.append(escaped(trace));
  return {};
}

}  // namespace fenwold::output
