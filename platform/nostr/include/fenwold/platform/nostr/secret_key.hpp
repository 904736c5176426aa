#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string_view>

#include "fenwold/platform/nostr/key_error.hpp"
#include "fenwold/platform/secret/secret_bytes.hpp"
#include "fenwold/platform/secret/secure_random.hpp"

namespace fenwold::platform::nostr {

// A secp256k1 secret key: 32 bytes that libsecp256k1 accepts (not zero and
// below the group order). Every copy wipes its bytes when released.
class SecretKey {
 public:
  static constexpr std::size_t size = 32;

  // Fails when `bytes` is not exactly 32 bytes or not a valid scalar.
  static std::expected<SecretKey, KeyError> from_slice(
      std::span<const std::uint8_t> bytes);

  // Reads exactly 64 hexadecimal digits of either letter case, else NIP-19
  // `nsec` text written in one letter case. Nothing is trimmed.
  static std::expected<SecretKey, KeyError> parse(std::string_view text);

  // A key drawn from the secure random source.
  static std::expected<SecretKey, secret::RandomUnavailable> generate();

  SecretKey(const SecretKey&) = default;
  SecretKey& operator=(const SecretKey&) = default;
  ~SecretKey();

  std::span<const std::uint8_t, size> bytes() const { return bytes_; }
  // 64 lower-case hexadecimal digits.
  secret::SecretString to_hex() const;
  // Lower-case NIP-19 `nsec` text.
  secret::SecretString to_nsec() const;

 private:
  explicit SecretKey(std::span<const std::uint8_t, size> bytes);

  std::array<std::uint8_t, size> bytes_;
};

}  // namespace fenwold::platform::nostr
