#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "output/layout.hpp"

namespace fenwold::render {

// A renderer's text after cleaning, and the rows taken out of it.
struct CleanedText {
  std::string body;             // "" or lines each ending in "\n"
  std::vector<FieldRow> lifted;  // "Source" and the like, in text order
};

// Cleans a renderer's UTF-8 text line by line: trailing white space goes,
// an unindented rule of 52 "─" goes, "source: ", "workflow source: " and
// "provenance: " lines (at any indentation) leave the text as lifted rows,
// an unindented "actions" reads "Next", an unindented "reason: " loses
// that prefix, and empty lines collapse to one between text lines with
// none at either end.
CleanedText post_process(std::string_view text);

}  // namespace fenwold::render
