/*
 * Turns bytes into padded base64 text and back, working through a 24-bit group that holds three
 * bytes or four characters. Both directions rest on one alphabet, the decoder through a table
 * computed from it at compile time, so the two cannot drift apart. One wrong character or a length
 * that is not a multiple of four rejects the whole text, and empty input gives empty output.
 */
#include "base64.hpp"

#include <array>

namespace fenwold::platform::nostr {
namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t not_base64 = 0xFF;

// Indexed by the character's unsigned value. '=' keeps 0xFF like everything else outside the
// alphabet, which is what refuses padding in the wrong place.
constexpr std::array<std::uint8_t, 256> decoding_table = [] {
  std::array<std::uint8_t, 256> table{};
  table.fill(not_base64);
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<std::uint8_t>(alphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return table;
}();

}  // namespace

std::string encode_base64(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) |
                                (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (left > 2 ? std::uint32_t{bytes[i + 2]} : 0);
    text.push_back(alphabet[(group >> 18) & 0x3F]);
    text.push_back(alphabet[(group >> 12) & 0x3F]);
    text.push_back(left > 1 ? alphabet[(group >> 6) & 0x3F] : '=');
    text.push_back(left > 2 ? alphabet[group & 0x3F] : '=');
  }
  return text;
}

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  if (text.size() % 4 != 0) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Only the final four characters may be padded: "TQ==" counts 2 and yields one byte, "TWE="
    // counts 1 and yields two. Padded places enter the group as zero bits.
    const std::size_t padding =
        !last ? 0 : (text[i + 3] == '=' ? (text[i + 2] == '=' ? 2 : 1) : 0);
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      std::uint8_t value = 0;
      if (j < 4 - padding) {
        value = decoding_table[static_cast<std::uint8_t>(text[i + j])];
        if (value == not_base64) {
          return std::nullopt;
        }
      }
      group = (group << 6) | value;
    }
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    if (padding < 2) {
      bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    }
    if (padding < 1) {
      bytes.push_back(static_cast<std::uint8_t>(group));
    }
  }
  return bytes;
}

}  // namespace fenwold::platform::nostr
