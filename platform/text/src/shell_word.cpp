/*
 * Writes a value as one shell word, bare when it is made of plain characters and single-quoted
 * otherwise, with control characters escaped last.
 */
#include "fenwold/platform/text/shell_word.hpp"

#include <algorithm>

#include "fenwold/platform/text/control_escape.hpp"

namespace fenwold::platform::text {
namespace {

bool is_plain_word_character(char character) {
  const auto code = static_cast<unsigned char>(character);
  const bool letter_or_digit =
      (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
  return letter_or_digit || std::string_view("-_./:@%+=,").find(character) != std::string_view::npos;
}

}  // namespace

std::string shell_word(std::string_view value) {
  // all_of holds for an empty value, which would then vanish as a word, so it is sent on to be
  // quoted as ''.
  if (!value.empty() && std::ranges::all_of(value, is_plain_word_character)) {
    return std::string(value);
  }
  std::string quoted = "'";
  for (const char character : value) {
    if (character == '\'') {
      // Closes the quotes, adds an escaped quote and reopens them.
      quoted += "'\\''";
    } else {
      quoted += character;
    }
  }
  quoted += '\'';
  return escape_control_characters(quoted, LineFeeds::Escape);
}

}  // namespace fenwold::platform::text
