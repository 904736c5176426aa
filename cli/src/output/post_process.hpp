#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "output/layout.hpp"
#include "output/text_blocks.hpp"

namespace fenwold::output {

// A renderer's text after cleaning, and the rows taken out of it.
struct CleanedText {
  std::string body;             // "" or lines each ending in "\n"
  std::vector<FieldRow> lifted;  // "Source" and the like, in text order
  std::size_t source_size = 0;   // Bytes of the text it was cleaned from
};

// A text cleaned part by part as it was written, too long for one string:
// its body in blocks, the rows lifted out of it, in text order, and the
// bytes of the text it was cleaned from.
struct CleanedBlocks {
  TextBlocks body{};
  std::vector<FieldRow> lifted{};
  std::size_t source_size = 0;
};

// Whether kept lines have their control characters escaped for a terminal.
enum class ControlCharacters { Keep, Escape };

// Cleans a renderer's UTF-8 text line by line as it comes: trailing white
// space goes, an unindented rule of 52 "─" goes, "source: ", "workflow
// source: " and "provenance: " lines (at any indentation) leave the text
// as lifted rows, an unindented "actions" reads "Next", an unindented
// "reason: " loses that prefix, and empty lines collapse to one between
// text lines with none at either end. Texts cleaned one after the other
// by one cleaner come out as their concatenation would.
class TextCleaner {
 public:
  // Where the cleaned text stands: at the start of a renderer's text, or
  // after a text line of it and an empty line, so that the body starts
  // with the empty line that belongs before its first text line.
  enum class Start { Beginning, AfterEmptyLine };

  explicit TextCleaner(ControlCharacters controls, Start start = Start::Beginning);

  // Cleans `text`, which ends at a line end; a last line without "\n"
  // counts as a line.
  void add(std::string_view text);

  // What was cleaned; the cleaner is empty afterwards.
  CleanedText take();
  // Moves what was cleaned onto the end of `cleaned`, keeping the
  // cleaner's place in the text (and its memory for the next part).
  void move_into(CleanedBlocks& cleaned);

 private:
  void keep(std::string_view line, bool ascii);

  ControlCharacters controls_;
  CleanedText cleaned_{};
  bool text_seen_ = false;     // A text line came before
  bool blank_pending_ = false;  // Empty lines since the last text line
};

// The whole of `text` cleaned at once, control characters kept.
CleanedText post_process(std::string_view text);

}  // namespace fenwold::output
