/*
 * Inserts line feeds into a text and maps offsets in the result back.
 */
#include "spread_text.hpp"

#include <algorithm>

namespace fenwold::platform::toml {

SpreadText::SpreadText(std::string_view text, std::vector<std::size_t> breaks)
    : breaks_(std::move(breaks)) {
  text_.reserve(text.size() + breaks_.size());
  std::size_t copied = 0;
  for (const std::size_t at : breaks_) {
    text_.append(text.substr(copied, at - copied));
    text_.push_back('\n');
    copied = at;
  }
  text_.append(text.substr(copied));
}

std::size_t SpreadText::original_offset(std::size_t offset) const {
  // Break k stands at breaks_[k] + k in text(); count those before offset.
  std::size_t low = 0;
  std::size_t high = breaks_.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    // With breaks {3, 5} the line feeds stand at 3 and 6, so offset 7 has two before it and maps
    // to 5, while 3 and 4 both map to 3.
    if (breaks_[middle] + middle < offset) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return offset - low;
}

}  // namespace fenwold::platform::toml
