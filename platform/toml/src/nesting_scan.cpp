#include "nesting_scan.hpp"

namespace fenwold::platform::toml {
namespace {

// Reads over the string that opens at `start` with `quote` ('"' or '\''),
// single-line or, when the quote is tripled, multi-line, and gives the
// offset just after it (the end of the text if it never closes).
std::size_t skip_string(std::string_view text, std::size_t start, char quote) {
  const bool escapes = quote == '"';
  const std::string_view triple = quote == '"' ? "\"\"\"" : "'''";
  const bool multi_line = text.substr(start).starts_with(triple);
  std::size_t at = start + (multi_line ? triple.size() : 1);
  while (at < text.size()) {
    const char c = text[at];
    if (escapes && c == '\\') {
      at += 2;
    } else if (multi_line && text.substr(at).starts_with(triple)) {
      at += triple.size();
      // Up to two more quotes still belong to the content.
      for (int extra = 0; extra < 2 && at < text.size() && text[at] == quote; ++extra) {
        ++at;
      }
      return at;
    } else if (!multi_line && (c == quote || c == '\n')) {
      return at + 1;
    } else {
      ++at;
    }
  }
  return text.size();
}

}  // namespace

std::optional<std::size_t> find_excess_nesting(std::string_view text,
                                               std::size_t limit) {
  std::size_t depth = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '#') {
      const std::size_t end = text.find('\n', at);
      at = end == std::string_view::npos ? text.size() : end;
      continue;
    }
    if (c == '"' || c == '\'') {
      at = skip_string(text, at, c);
      continue;
    }
    if (c == '[' || c == '{') {
      if (++depth >= limit) {
        return at;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
    ++at;
  }
  return std::nullopt;
}

}  // namespace fenwold::platform::toml
