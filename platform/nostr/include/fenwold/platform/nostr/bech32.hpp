#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "fenwold/platform/secret/secret_bytes.hpp"

namespace fenwold::platform::nostr {

// Why a text is not bech32 (BIP-173). The messages never quote the text,
// which may be a secret key.
class Bech32Error {
 public:
  enum class Kind {
    MixedCase,
    InvalidCharacter,
    MissingSeparator,
    EmptyPrefix,
    TooShort,
    InvalidChecksum,
    InvalidPadding,
  };

  explicit Bech32Error(Kind kind) : kind_(kind) {}

  Kind kind() const { return kind_; }
  std::string message() const;

  friend bool operator==(const Bech32Error&, const Bech32Error&) = default;

 private:
  Kind kind_;
};

// A decoded bech32 text: its human-readable part in lower case and its
// data regrouped into bytes. The data is kept in wiped memory because
// `nsec` texts carry secret keys.
struct Bech32Decoded {
  std::string prefix;
  secret::SecretBytes data;
};

// The bech32 text of `data` under `prefix`, in lower case. `prefix` must be
// lower-case printable ASCII without "1".
std::string encode_bech32(std::string_view prefix,
                          std::span<const std::uint8_t> data);

// Reads a bech32 text written in one letter case. The length is not limited
// to 90 characters, so the longer NIP-19 entities also decode.
std::expected<Bech32Decoded, Bech32Error> decode_bech32(std::string_view text);

}  // namespace fenwold::platform::nostr
