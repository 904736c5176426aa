/*
 * Checks and makes 22-character d tags, the unpadded base64url form of 16 bytes. A time and
 * counter are first laid out as 16 bytes, then go through the same encoder as raw bytes. Whatever
 * that encoder writes passes the check.
 */
#include "fenwold_events_codec/d_tag.hpp"

#include <algorithm>
#include <cstddef>

namespace fenwold_events_codec::d_tag {
namespace {

constexpr std::size_t d_tag_length = 22;
// Characters whose low four bits are zero in the base64url alphabet.
constexpr std::string_view last_characters = "AQgw";
constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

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

std::string d_tag_from_bytes(const std::array<std::uint8_t, 16>& bytes) {
  std::string text;
  text.reserve(d_tag_length);
  std::uint32_t pending = 0;  // bits not yet written, the newest lowest
  int pending_bits = 0;
  for (std::uint8_t byte : bytes) {
    // Bits already written shift off the top unharmed: at most 12 are pending here, and the mask
    // drops the others.
    pending = (pending << 8) | byte;
    pending_bits += 8;
    while (pending_bits >= 6) {
      pending_bits -= 6;
      text.push_back(alphabet[(pending >> pending_bits) & 0x3f]);
    }
  }
  // 21 characters took 126 of the 128 bits; shifting the last two left by 4 gives 0, 16, 32 or 48,
  // the letters A, Q, g and w.
  text.push_back(alphabet[(pending << (6 - pending_bits)) & 0x3f]);
  return text;
}

std::string d_tag_from_time(unsigned __int128 nanoseconds, std::uint64_t counter) {
  const auto high = static_cast<std::uint64_t>(nanoseconds >> 64);
  // Calls with the same time but different counters differ in these low 64 bits, so their tags
  // differ too.
  const std::uint64_t low = static_cast<std::uint64_t>(nanoseconds) ^ counter;
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t index = 0; index < 8; ++index) {
    bytes[index] = static_cast<std::uint8_t>(high >> (56 - 8 * index));
    bytes[8 + index] = static_cast<std::uint8_t>(low >> (56 - 8 * index));
  }
  return d_tag_from_bytes(bytes);
}

}  // namespace fenwold_events_codec::d_tag
