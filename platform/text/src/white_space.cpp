/*
 * Recognises Unicode white space and trims it from UTF-8 text. The start is trimmed by decoding
 * forwards, the end by stepping back to the last lead byte and decoding from there. Invalid bytes
 * count as text, so trimming stops at them. The trim functions return views into the caller's
 * text, which must outlive them, whereas non_empty returns its own copy.
 */
#include "fenwold/platform/text/white_space.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

#include "fenwold/platform/text/utf8.hpp"

namespace fenwold::platform::text {
namespace {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

// Both ends of a range are included.
constexpr std::array<CodePointRange, 10> white_space_ranges{{
    {0x0009, 0x000D},
    {0x0020, 0x0020},
    {0x0085, 0x0085},
    {0x00A0, 0x00A0},
    {0x1680, 0x1680},
    {0x2000, 0x200A},
    {0x2028, 0x2029},
    {0x202F, 0x202F},
    {0x205F, 0x205F},
    {0x3000, 0x3000},
}};

constexpr std::size_t max_sequence_length = 4;

bool is_continuation_byte(char byte) {
  return (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80;
}

// Length of the white-space code point that ends `text`, or 0 when the text
// does not end in one.
std::size_t trailing_white_space_length(std::string_view text) {
  std::size_t start = text.size();
  // Looks back over four bytes at most, the longest UTF-8 sequence, so a long run of stray
  // continuation bytes costs no more than a short one.
  while (start > 0 && text.size() - start < max_sequence_length) {
    --start;
    if (!is_continuation_byte(text[start])) {
      break;
    }
  }
  const std::string_view last = text.substr(start);
  const auto decoded = decode_code_point(last);
  // The sequence must reach the end of the text. For a space followed by a stray 0x80, the space
  // decodes as one byte of two, so nothing is trimmed.
  if (decoded && decoded->length == last.size() &&
      is_white_space(decoded->code_point)) {
    return last.size();
  }
  return 0;
}

}  // namespace

bool is_white_space(char32_t code_point) {
  for (const CodePointRange& range : white_space_ranges) {
    if (code_point >= range.first && code_point <= range.last) {
      return true;
    }
  }
  return false;
}

std::string_view trim_start_white_space(std::string_view text) {
  while (!text.empty()) {
    const auto decoded = decode_code_point(text);
    if (!decoded || !is_white_space(decoded->code_point)) {
      break;
    }
    text.remove_prefix(decoded->length);
  }
  return text;
}

std::string_view trim_end_white_space(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = trailing_white_space_length(text);
    if (length == 0) {
      break;
    }
    text.remove_suffix(length);
  }
  return text;
}

std::string_view trim_white_space(std::string_view text) {
  return trim_end_white_space(trim_start_white_space(text));
}

bool is_blank(std::string_view text) {
  return trim_start_white_space(text).empty();
}

std::optional<std::string> non_empty(std::string_view text) {
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty()) {
    return std::nullopt;
  }
  return std::string(trimmed);
}

}  // namespace fenwold::platform::text
