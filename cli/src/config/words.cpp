/*
 * Normalizes configuration words for comparison and detects control bytes in text.
 */
#include "config/words.hpp"

#include <algorithm>

#include "fenwold/platform/text/ascii_case.hpp"
#include "fenwold/platform/text/white_space.hpp"

namespace fenwold::config {

std::string config_word(std::string_view text) {
  return platform::text::ascii_lower(platform::text::trim_white_space(text));
}

bool has_control_character(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char character) {
    // Where `char` is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
    // characters.
    const auto byte = static_cast<unsigned char>(character);
    return byte < 0x20 || byte == 0x7f;
  });
}

}  // namespace fenwold::config
