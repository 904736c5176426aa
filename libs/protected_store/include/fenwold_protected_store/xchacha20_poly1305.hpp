#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "fenwold/platform/secret/secret_bytes.hpp"

namespace fenwold_protected_store::xchacha20_poly1305 {

inline constexpr std::size_t key_size = 32;
inline constexpr std::size_t nonce_size = 24;
inline constexpr std::size_t tag_size = 16;

using Key = std::span<const std::uint8_t, key_size>;
using Nonce = std::span<const std::uint8_t, nonce_size>;

// The cipher could not run, or a ciphertext does not open.
struct Failure {};

// The ciphertext of `plaintext` with its tag appended, authenticating
// `associated_data` too.
std::expected<std::vector<std::uint8_t>, Failure> seal(
    Key key, Nonce nonce, std::span<const std::uint8_t> associated_data,
    std::span<const std::uint8_t> plaintext);

// The plaintext, in memory wiped when released. Fails when the tag does not
// match the key, nonce, associated data and ciphertext, or when the
// ciphertext is shorter than a tag.
std::expected<fenwold::platform::secret::SecretBytes, Failure> open(
    Key key, Nonce nonce, std::span<const std::uint8_t> associated_data,
    std::span<const std::uint8_t> ciphertext);

}  // namespace fenwold_protected_store::xchacha20_poly1305
