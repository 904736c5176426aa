#include "fenwold_events_codec/d_tag.hpp"

#include <algorithm>
#include <cstddef>

namespace fenwold_events_codec::d_tag {
namespace {

constexpr std::size_t d_tag_length = 22;
// Characters whose low four bits are zero in the base64url alphabet.
constexpr std::string_view last_characters = "AQgw";

bool is_base64url_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

bool is_d_tag_base64url(std::string_view text) {
  if (text.size() != d_tag_length) {
    return false;
  }
  const std::string_view leading = text.substr(0, d_tag_length - 1);
  return std::ranges::all_of(leading, is_base64url_character) &&
         last_characters.find(text.back()) != std::string_view::npos;
}

}  // namespace fenwold_events_codec::d_tag
