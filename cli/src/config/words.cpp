#include "config/words.hpp"

#include <algorithm>

#include "fenwold/platform/text/white_space.hpp"

namespace fenwold::runtime {

std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  for (char& character : lowered) {
    if (character >= 'A' && character <= 'Z') {
      character = static_cast<char>(character - 'A' + 'a');
    }
  }
  return lowered;
}

std::string config_word(std::string_view text) {
  return ascii_lower(platform::text::trim_white_space(text));
}

bool has_control_character(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char character) {
    const auto byte = static_cast<unsigned char>(character);
    return byte < 0x20 || byte == 0x7f;
  });
}

}  // namespace fenwold::runtime
