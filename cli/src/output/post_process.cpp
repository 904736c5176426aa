/*
 * Cleans text line by line: rules are dropped, source and provenance lines are lifted out as rows,
 * and the rest goes to the body with trailing white space removed and runs of empty lines reduced
 * to one. add() sorts the lines and keep() writes the body. The spacing flags outlive each call,
 * so text can come in parts, but a part has to end at a line end, since a line split over two
 * calls counts as two.
 */
#include "output/post_process.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>

#include "fenwold/platform/text/byte_words.hpp"
#include "fenwold/platform/text/control_escape.hpp"
#include "fenwold/platform/text/white_space.hpp"

namespace fenwold::output {
namespace {

namespace text = platform::text;

struct LiftedPrefix {
  std::string_view prefix;
  std::string_view label;
};

// Matched at the start of the line after its indentation. Each prefix ends in a blank, which
// trimming removes from a line without a value, so a bare "source:" stays in the body.
constexpr std::array<LiftedPrefix, 3> lifted_prefixes{{
    {"workflow source: ", "Workflow source"},
    {"source: ", "Source"},
    {"provenance: ", "Provenance"},
}};

constexpr std::string_view reason_prefix = "reason: ";
constexpr std::string_view rule_character = "─";
// Counted in characters: "─" takes three bytes in UTF-8, so a rule is 156 bytes long.
constexpr std::size_t rule_length = 52;

bool is_rule(std::string_view line) {
  if (line.size() != rule_length * rule_character.size()) {
    return false;
  }
  for (std::size_t at = 0; at < line.size(); at += rule_character.size()) {
    if (line.substr(at, rule_character.size()) != rule_character) {
      return false;
    }
  }
  return true;
}

// A line of printable ASCII holds nothing to decode or escape, and its only
// white space is the blank.
bool is_printable_ascii(std::string_view line) {
  namespace words = text::byte_words;
  const auto marks = [](std::uint64_t word) {
    return words::below(word, ' ') | words::del_or_above_ascii(word);
  };
  return words::end_of_run(line, 0, marks) == line.size();
}

std::string_view trim_end_blanks(std::string_view line) {
  // For a line of blanks the search gives npos, and npos + 1 wraps to 0, which yields an empty
  // view.
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

std::string_view trim_start_blanks(std::string_view line) {
  // npos is clamped to the size because substr throws for a start past the end.
  return line.substr(std::min(line.find_first_not_of(' '), line.size()));
}

std::optional<FieldRow> lifted_row(std::string_view line, bool ascii) {
  const std::string_view unindented =
      ascii ? trim_start_blanks(line) : text::trim_start_white_space(line);
  for (const LiftedPrefix& lifted : lifted_prefixes) {
    if (unindented.starts_with(lifted.prefix)) {
      return FieldRow{std::string(lifted.label),
                      std::string(unindented.substr(lifted.prefix.size()))};
    }
  }
  return std::nullopt;
}

// The kept form of a line that is neither dropped nor lifted.
std::string_view kept_line(std::string_view line) {
  // Compared with its indentation, unlike the lifted prefixes, so an indented "actions" or
  // "reason: " line is kept as it is.
  if (line == "actions") {
    return "Next";
  }
  if (line.starts_with(reason_prefix)) {
    return line.substr(reason_prefix.size());
  }
  return line;
}

}  // namespace

// AfterEmptyLine acts as if text and an empty line had gone before, so the first kept line gets an
// empty line above it.
TextCleaner::TextCleaner(ControlCharacters controls, Start start)
    : controls_(controls),
      text_seen_(start == Start::AfterEmptyLine),
      blank_pending_(start == Start::AfterEmptyLine) {}

void TextCleaner::add(std::string_view input) {
  cleaned_.source_size += input.size();
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    // A last line without a line feed needs its own case: npos + 1 would wrap to 0, and the loop
    // would never end.
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    // Most lines are plain ASCII: they skip the decoding of the general road.
    const bool ascii = is_printable_ascii(line);
    line = ascii ? trim_end_blanks(line) : text::trim_end_white_space(line);
    if (!ascii && is_rule(line)) {
      continue;
    }
    if (std::optional<FieldRow> row = lifted_row(line, ascii)) {
      cleaned_.lifted.push_back(std::move(*row));
      // Dropped and lifted lines leave the spacing flags alone, so the empty lines on both sides
      // of one merge.
      continue;
    }
    keep(kept_line(line), ascii);
  }
}

// The spacing flags stay, so lines added later continue the same text.
void TextCleaner::move_into(CleanedBlocks& cleaned) {
  cleaned.body.append(cleaned_.body);
  cleaned_.body.clear();
  std::ranges::move(cleaned_.lifted, std::back_inserter(cleaned.lifted));
  cleaned_.lifted.clear();
  cleaned.source_size += std::exchange(cleaned_.source_size, 0);
}

// Appends a kept line, holding back empty ones until a text line follows.
// An ASCII line has been trimmed, so it is blank only when empty.
void TextCleaner::keep(std::string_view line, bool ascii) {
  if (ascii ? line.empty() : text::is_blank(line)) {
    // Leading empty lines are dropped because no text was seen, and trailing ones are never
    // written: "a\n\n\nb" becomes "a\n\nb\n".
    blank_pending_ = text_seen_;
    return;
  }
  if (blank_pending_) {
    cleaned_.body += '\n';
    blank_pending_ = false;
  }
  if (controls_ == ControlCharacters::Escape && !ascii) {
    text::append_control_escaped(cleaned_.body, line, text::LineFeeds::Keep);
  } else {
    cleaned_.body.append(line);
  }
  cleaned_.body += '\n';
  text_seen_ = true;
}

CleanedText TextCleaner::take() {
  return std::exchange(cleaned_, CleanedText{});
}

CleanedText post_process(std::string_view text) {
  TextCleaner cleaner(ControlCharacters::Keep);
  cleaner.add(text);
  return cleaner.take();
}

}  // namespace fenwold::output
