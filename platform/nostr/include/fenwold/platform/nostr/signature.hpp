#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fenwold::platform::nostr {

// A BIP-340 Schnorr signature: 64 bytes.
class Signature {
 public:
  static constexpr std::size_t size = 64;

  explicit Signature(std::span<const std::uint8_t, size> bytes);

  // Exactly 128 hexadecimal digits of either letter case, else none.
  static std::optional<Signature> from_hex(std::string_view text);

  std::span<const std::uint8_t, size> bytes() const { return bytes_; }
  // 128 lower-case hexadecimal digits.
  std::string to_hex() const;

  friend bool operator==(const Signature&, const Signature&) = default;

 private:
  std::array<std::uint8_t, size> bytes_;
};

}  // namespace fenwold::platform::nostr
