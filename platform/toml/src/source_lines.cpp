/*
 * Splits text into lines and converts byte offsets into line numbers and character columns. The
 * split and the line starts both break at each line feed, so for the same text the two lists have
 * equal length and share indexes; a final line feed yields an empty last line in both.
 */
#include "source_lines.hpp"

#include <algorithm>

namespace fenwold::platform::toml {

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (true) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    lines.emplace_back(line);
    if (end == std::string_view::npos) {
      return lines;
    }
    text.remove_prefix(end + 1);
  }
}

std::vector<std::size_t> line_starts(std::string_view text) {
  std::vector<std::size_t> starts{0};
  for (std::size_t at = text.find('\n'); at != std::string_view::npos;
       at = text.find('\n', at + 1)) {
    starts.push_back(at + 1);
  }
  return starts;
}

LinePlace place_of(const std::vector<std::size_t>& starts, std::size_t offset) {
  const auto line = std::upper_bound(starts.begin(), starts.end(), offset) - 1;
  return {static_cast<std::uint32_t>(line - starts.begin() + 1), offset - *line};
}

std::string_view line_at(const std::vector<std::string>& lines,
                         std::uint32_t number) {
  if (number == 0 || number > lines.size()) {
    return {};
  }
  return lines[number - 1];
}

std::uint32_t character_count(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      std::count_if(bytes.begin(), bytes.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      }));
}

ReadError error_on_line(std::string reason,
                        const std::vector<std::string>& lines,
                        std::uint32_t line, std::size_t byte_offset,
                        std::size_t length) {
  const std::string_view text = line_at(lines, line);
  // An offset past the line's end is clamped, as substr would throw; the column then falls just
  // after the last character.
  const std::string_view before = text.substr(0, std::min(byte_offset, text.size()));
  const std::string_view marked = text.substr(before.size(), length);
  return ReadError(std::move(reason),
                   json::Position{line, character_count(before) + 1},
                   std::string(text), character_count(marked));
}

}  // namespace fenwold::platform::toml
