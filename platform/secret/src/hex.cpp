#include "fenwold/platform/secret/hex.hpp"

#include <array>

#include <sodium.h>

#include "fenwold/platform/secret/secret_bytes.hpp"

namespace fenwold::platform::secret {

// libsodium's hex codec takes the same time whatever the bytes are, so
// hex of a secret key leaks nothing through timing.

std::string to_hex(std::span<const std::uint8_t> bytes) {
  // sodium_bin2hex writes a terminating NUL after the digits.
  std::string text(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(text.data(), text.size(), bytes.data(), bytes.size());
  text.pop_back();
  return text;
}

void write_hex(std::span<const std::uint8_t> bytes,
               std::span<std::uint8_t> out) {
  // A byte at a time through a wiped buffer, because the codec needs room
  // for a terminator that `out` does not have.
  std::array<char, 3> digits{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    sodium_bin2hex(digits.data(), digits.size(), &bytes[i], 1);
    out[2 * i] = static_cast<std::uint8_t>(digits[0]);
    out[2 * i + 1] = static_cast<std::uint8_t>(digits[1]);
  }
  sodium_memzero(digits.data(), digits.size());
}

bool decode_hex(std::string_view text, std::span<std::uint8_t> out) {
  std::size_t decoded = 0;
  const bool whole =
      text.size() == out.size() * 2 &&
      sodium_hex2bin(out.data(), out.size(), text.data(), text.size(), nullptr,
                     &decoded, nullptr) == 0 &&
      decoded == out.size();
  if (!whole) {
    wipe(out);
  }
  return whole;
}

}  // namespace fenwold::platform::secret
