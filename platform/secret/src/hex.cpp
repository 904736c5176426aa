#include "fenwold/platform/secret/hex.hpp"

#include <optional>

#include "fenwold/platform/secret/secret_bytes.hpp"

namespace fenwold::platform::secret {
namespace {

constexpr std::string_view hex_digits = "0123456789abcdef";

std::optional<std::uint8_t> digit_value(char digit) {
  if (digit >= '0' && digit <= '9') {
    return static_cast<std::uint8_t>(digit - '0');
  }
  if (digit >= 'a' && digit <= 'f') {
    return static_cast<std::uint8_t>(digit - 'a' + 10);
  }
  if (digit >= 'A' && digit <= 'F') {
    return static_cast<std::uint8_t>(digit - 'A' + 10);
  }
  return std::nullopt;
}

}  // namespace

std::string to_hex(std::span<const std::uint8_t> bytes) {
  std::string text(bytes.size() * 2, '\0');
  write_hex(bytes, std::span(reinterpret_cast<std::uint8_t*>(text.data()),
                             text.size()));
  return text;
}

void write_hex(std::span<const std::uint8_t> bytes,
               std::span<std::uint8_t> out) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out[2 * i] = static_cast<std::uint8_t>(hex_digits[bytes[i] >> 4]);
    out[2 * i + 1] = static_cast<std::uint8_t>(hex_digits[bytes[i] & 0x0F]);
  }
}

bool decode_hex(std::string_view text, std::span<std::uint8_t> out) {
  if (text.size() != out.size() * 2) {
    wipe(out);
    return false;
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto high = digit_value(text[2 * i]);
    const auto low = digit_value(text[2 * i + 1]);
    if (!high || !low) {
      wipe(out);
      return false;
    }
    out[i] = static_cast<std::uint8_t>((*high << 4) | *low);
  }
  return true;
}

}  // namespace fenwold::platform::secret
