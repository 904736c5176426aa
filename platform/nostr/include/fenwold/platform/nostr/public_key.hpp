#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "fenwold/platform/nostr/key_error.hpp"

namespace fenwold::platform::nostr {

// A BIP-340 x-only public key: 32 bytes. Keys read from text are not
// checked to lie on the curve.
class PublicKey {
 public:
  static constexpr std::size_t size = 32;

  // Fails when `bytes` is not exactly 32 bytes.
  static std::expected<PublicKey, KeyError> from_slice(
      std::span<const std::uint8_t> bytes);

  // Reads exactly 64 hexadecimal digits of either letter case, NIP-19
  // `npub` text in one letter case, or a NIP-21 URI: lower-case "nostr:"
  // and `npub` text. Nothing is trimmed.
  static std::expected<PublicKey, KeyError> parse(std::string_view text);

  std::span<const std::uint8_t, size> bytes() const { return bytes_; }
  // 64 lower-case hexadecimal digits.
  std::string to_hex() const;
  // Lower-case NIP-19 `npub` text.
  std::string to_npub() const;

  friend bool operator==(const PublicKey&, const PublicKey&) = default;

 private:
  explicit PublicKey(std::span<const std::uint8_t, size> bytes);

  std::array<std::uint8_t, size> bytes_;
};

}  // namespace fenwold::platform::nostr
