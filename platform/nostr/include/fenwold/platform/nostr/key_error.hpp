#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fenwold/platform/nostr/bech32.hpp"

namespace fenwold::platform::nostr {

// Why bytes or a text are not a key. The messages never quote the input,
// which may be a secret key.
class KeyError {
 public:
  enum class Kind { InvalidLength, SecretOutOfRange, Malformed, WrongPrefix };

  // "key must be 32 bytes, got {length}"
  static KeyError invalid_length(std::size_t length);
  // "secret key is zero or not below the secp256k1 group order"
  static KeyError secret_out_of_range();
  // "expected 64 hexadecimal digits or `{prefix}` bech32 text", followed by
  // ": " and the bech32 error when there is one.
  static KeyError malformed(std::string_view prefix,
                            std::optional<Bech32Error> cause);
  // "expected bech32 prefix `{prefix}`"
  static KeyError wrong_prefix(std::string_view prefix);

  Kind kind() const { return kind_; }
  std::string message() const;

 private:
  KeyError(Kind kind, std::size_t length, std::string_view prefix,
           std::optional<Bech32Error> cause)
      : kind_(kind), length_(length), prefix_(prefix), cause_(cause) {}

  Kind kind_;
  std::size_t length_;                // InvalidLength
  std::string prefix_;                // Malformed, WrongPrefix
  std::optional<Bech32Error> cause_;  // Malformed
};

}  // namespace fenwold::platform::nostr
