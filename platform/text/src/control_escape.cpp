#include "fenwold/platform/text/control_escape.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

#include "fenwold/platform/text/utf8.hpp"

namespace fenwold::platform::text {
namespace {

bool is_bidirectional_control(char32_t code_point) {
  return code_point == 0x061C || code_point == 0x200E || code_point == 0x200F ||
         (code_point >= 0x202A && code_point <= 0x202E) ||
         (code_point >= 0x2066 && code_point <= 0x2069);
}

// Characters that take no room on the screen, so a text can hold more than
// it shows.
bool is_invisible(char32_t code_point) {
  return code_point == 0x00AD || code_point == 0x200B || code_point == 0xFEFF;
}

// U+2028 and U+2029, which editors, browsers and some terminals break
// lines at.
bool is_line_or_paragraph_separator(char32_t code_point) {
  return code_point == 0x2028 || code_point == 0x2029;
}

bool is_escaped(char32_t code_point, LineFeeds line_feeds) {
  if (code_point == U'\t' || (code_point == U'\n' && line_feeds == LineFeeds::Keep)) {
    return false;
  }
  return hides_what_text_holds(code_point);
}

// The bytes at the front of `text` that are printable ASCII, tab or a kept
// line feed.
std::size_t plain_ascii_length(std::string_view text, LineFeeds line_feeds) {
  std::size_t length = 0;
  for (const char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    const bool plain = (code >= 0x20 && code < 0x7F) || code == '\t' ||
                       (code == '\n' && line_feeds == LineFeeds::Keep);
    if (!plain) {
      break;
    }
    ++length;
  }
  return length;
}

}  // namespace

bool hides_what_text_holds(char32_t code_point) {
  return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F) ||
         is_line_or_paragraph_separator(code_point) || is_bidirectional_control(code_point) ||
         is_invisible(code_point);
}

std::string escape_control_characters(std::string_view text, LineFeeds line_feeds) {
  std::string safe;
  safe.reserve(text.size());
  append_control_escaped(safe, text, line_feeds);
  return safe;
}

void append_control_escaped(std::string& out, std::string_view text, LineFeeds line_feeds) {
  while (!text.empty()) {
    // Printable ASCII needs no decoding and never an escape.
    const std::size_t plain = plain_ascii_length(text, line_feeds);
    out.append(text.substr(0, plain));
    text.remove_prefix(plain);
    if (text.empty()) {
      break;
    }
    const auto decoded = decode_code_point(text);
    if (!decoded) {
      const std::size_t length = std::max<std::size_t>(decoded.error().length, 1);
      for (const char byte : text.substr(0, length)) {
        out += fmt::format("\\x{{{:02x}}}", static_cast<unsigned char>(byte));
      }
      text.remove_prefix(std::min(length, text.size()));
      continue;
    }
    if (is_escaped(decoded->code_point, line_feeds)) {
      out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(decoded->code_point));
    } else {
      out.append(text.substr(0, decoded->length));
    }
    text.remove_prefix(decoded->length);
  }
}

}  // namespace fenwold::platform::text
