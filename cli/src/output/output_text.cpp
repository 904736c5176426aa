/*
 * Collects output as views in order, skipping empty texts so that empty() means there is nothing
 * to write.
 */
#include "output/output_text.hpp"

#include <utility>

namespace fenwold::output {

void OutputText::append(std::string text) {
  if (text.empty()) {
    return;
  }
  // The string is stored first, so that the view points at its final place in the deque.
  pieces_.emplace_back(owned_.emplace_back(std::move(text)));
}

void OutputText::borrow(std::string_view text) {
  if (!text.empty()) {
    pieces_.push_back(text);
  }
}

std::string OutputText::joined() const {
  std::size_t size = 0;
  for (std::string_view piece : pieces_) {
    size += piece.size();
  }
  std::string text;
  text.reserve(size);
  for (std::string_view piece : pieces_) {
    text.append(piece);
  }
  return text;
}

}  // namespace fenwold::output
