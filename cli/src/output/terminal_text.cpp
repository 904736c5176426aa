#include "output/terminal_text.hpp"

#include <fmt/format.h>

#include "fenwold/platform/text/utf8.hpp"

namespace fenwold::render {
namespace {

bool is_escaped(char32_t code_point) {
  if (code_point == U'\n' || code_point == U'\t') {
    return false;
  }
  return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F);
}

}  // namespace

std::string escape_control_characters(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  while (!text.empty()) {
    const auto decoded = platform::text::decode_code_point(text);
    if (!decoded) {
      const std::size_t length = std::max<std::size_t>(decoded.error().length, 1);
      for (const char byte : text.substr(0, length)) {
        safe += fmt::format("\\x{{{:02x}}}", static_cast<unsigned char>(byte));
      }
      text.remove_prefix(std::min(length, text.size()));
      continue;
    }
    if (is_escaped(decoded->code_point)) {
      safe += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(decoded->code_point));
    } else {
      safe.append(text.substr(0, decoded->length));
    }
    text.remove_prefix(decoded->length);
  }
  return safe;
}

std::string one_line_value(std::string_view value) {
  std::string line;
  line.reserve(value.size());
  for (const char c : value) {
    if (c == '\n') {
      line += "\\u{a}";
    } else {
      line.push_back(c);
    }
  }
  return line;
}

}  // namespace fenwold::render
