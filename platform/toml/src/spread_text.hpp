#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fenwold::platform::toml {

// The text as handed to toml11, with a line break inserted at each of
// `breaks` (offsets of the original text, ascending): toml11 copies the
// whole line around a basic string each time it reads one, so an array
// of thousands of strings on one line would read in quadratic time, while
// the same array with each element on a line of its own reads in linear
// time. Places toml11 reports in this text are mapped back to the
// original.
class SpreadText {
 public:
  SpreadText(std::string_view text, std::vector<std::size_t> breaks);

  const std::string& text() const { return text_; }

  // The offset in the original text of `offset` in text(); an inserted
  // break maps to the character after it.
  std::size_t original_offset(std::size_t offset) const;

 private:
  std::string text_;
  std::vector<std::size_t> breaks_;  // In the original text
};

}  // namespace fenwold::platform::toml
