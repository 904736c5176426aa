/*
 * Hashes bytes with libsodium's SHA-256 and returns the digest as 64 lowercase hex digits, the
 * high half of each byte first, so 0xe3 becomes "e3".
 */
#include "fenwold_replica_db/sha256_hex.hpp"

#include <sodium.h>

#include <array>

namespace fenwold_replica_db {

std::string sha256_hex(std::string_view bytes) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size());
  constexpr std::string_view digits = "0123456789abcdef";
  std::string hex;
  hex.reserve(digest.size() * 2);
  for (const unsigned char byte : digest) {
    hex += digits[byte >> 4];
    hex += digits[byte & 0x0f];
  }
  return hex;
}

}  // namespace fenwold_replica_db
