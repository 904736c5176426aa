/*
 * Shortens text to excerpt_width characters and marks each cut side with an ellipsis. A character
 * here is a byte that does not continue a UTF-8 sequence, plus the continuation bytes after it.
 * Windows are worked out in characters and turned into byte offsets just before slicing, so a cut
 * does not fall inside a well-formed sequence.
 */
#include "fenwold/platform/text/excerpt.hpp"

#include <algorithm>

namespace fenwold::platform::text {
namespace {

constexpr std::string_view ellipsis = "…";

bool starts_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

std::size_t characters_in(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), starts_character));
}

// The byte where character `index` of `text` starts; the size past the last.
std::size_t byte_of_character(std::string_view text, std::size_t index) {
  std::size_t seen = 0;
  for (std::size_t byte = 0; byte < text.size(); ++byte) {
    if (starts_character(text[byte]) && seen++ == index) {
      return byte;
    }
  }
  return text.size();
}

std::string_view characters(std::string_view text, std::size_t first, std::size_t count) {
  const std::size_t from = byte_of_character(text, first);
  return text.substr(from, byte_of_character(text.substr(from), count));
}

}  // namespace

Excerpt excerpt_around(std::string_view line, std::size_t column) {
  const std::size_t length = characters_in(line);
  if (length <= excerpt_width) {
    return {std::string(line), column, length > column ? length - column : 0};
  }
  // Centres the window on the column, then holds it inside the line. With width 120 and 300
  // characters, column 150 starts at 90, and column 299 starts at min(239, 180) = 180.
  const std::size_t first =
      std::min(column > excerpt_width / 2 ? column - excerpt_width / 2 : 0, length - excerpt_width);
  const std::size_t last = first + excerpt_width;
  std::string shown = first > 0 ? std::string(ellipsis) : std::string();
  shown += characters(line, first, excerpt_width);
  if (last < length) {
    shown += ellipsis;
  }
  const std::size_t offset = column - first;
  // A leading ellipsis takes one character, which moves the column along: 150 - 90 + 1 = 61.
  return {std::move(shown), offset + (first > 0 ? 1 : 0),
          excerpt_width > offset ? excerpt_width - offset : 0};
}

std::string excerpt_start(std::string_view text) {
  if (characters_in(text) <= excerpt_width) {
    return std::string(text);
  }
  return std::string(characters(text, 0, excerpt_width)) + std::string(ellipsis);
}

}  // namespace fenwold::platform::text
