#pragma once

#include <string_view>

#include "output/text_blocks.hpp"

namespace fenwold::output {

// A list of a view written as JSON text while the view was made, for
// lists too long to hold as records: the key of the list among the view's
// own members (the view's JSON value holds an empty list there), its items
// as they stand between the brackets of the pretty view (each after its
// comma, line feed and indentation; no line feed before the closing
// bracket), and its NDJSON lines.
struct StreamedList {
  std::string_view key;
  const TextBlocks& pretty_items;
  const TextBlocks& lines;
};

}  // namespace fenwold::output
