/*
 * Builds the store's errors and turns them into text. An error holds a kind and, for two kinds, a
 * number set by the factory functions; message() uses the kind to pick a text and puts the number
 * in where the text has a place for it.
 */
#include "fenwold_protected_store/error.hpp"

#include <array>
#include <string_view>

#include <fmt/format.h>

namespace fenwold_protected_store::error {
namespace {

using Kind = FenwoldProtectedStoreError::Kind;

// Indexed by Kind; the two with a number hold a format text.
constexpr std::array<std::string_view, 9> messages{
    "protected-store entropy is unavailable",
    "protected-store envelope version {} is unsupported",
    "protected-store key must be 32 bytes, got {}",
    "protected-store envelope encoding failed",
    "protected-store envelope decoding failed",
    "protected-store key wrapping failed",
    "protected-store key unwrapping failed",
    "protected-store encryption failed",
    "protected-store decryption failed",
};

}  // namespace

FenwoldProtectedStoreError FenwoldProtectedStoreError::unsupported_version(
    std::uint8_t version) {
  FenwoldProtectedStoreError error(Kind::UnsupportedVersion);
  error.number_ = version;
  return error;
}

FenwoldProtectedStoreError FenwoldProtectedStoreError::invalid_key_length(
    std::size_t length) {
  FenwoldProtectedStoreError error(Kind::InvalidKeyLength);
  error.number_ = length;
  return error;
}

std::string FenwoldProtectedStoreError::message() const {
  // The kind is used as an index without a range check, so a new Kind needs its text at the same
  // position in the table, or later kinds get the wrong message.
  const std::string_view text = messages[static_cast<std::size_t>(kind_)];
  if (kind_ == Kind::UnsupportedVersion || kind_ == Kind::InvalidKeyLength) {
    // The format text is chosen at run time, so fmt needs runtime() to accept it. Length 31 gives
    // "protected-store key must be 32 bytes, got 31".
    return fmt::format(fmt::runtime(text), number_);
  }
  return std::string(text);
}

}  // namespace fenwold_protected_store::error
