#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fenwold_protected_store::error {

// A failure of sealing or opening an envelope.
class FenwoldProtectedStoreError {
 public:
  enum class Kind {
    EntropyUnavailable,  // "protected-store entropy is unavailable"
    UnsupportedVersion,  // "protected-store envelope version {version} is unsupported"
    InvalidKeyLength,    // "protected-store key must be 32 bytes, got {length}"
    EnvelopeEncoding,    // "protected-store envelope encoding failed"
    EnvelopeDecoding,    // "protected-store envelope decoding failed"
    KeyWrap,             // "protected-store key wrapping failed"
    KeyUnwrap,           // "protected-store key unwrapping failed"
    Encryption,          // "protected-store encryption failed"
    Decryption,          // "protected-store decryption failed"
  };

  // The alternatives that carry nothing.
  explicit FenwoldProtectedStoreError(Kind kind) : kind_(kind) {}
  static FenwoldProtectedStoreError unsupported_version(std::uint8_t version);
  static FenwoldProtectedStoreError invalid_key_length(std::size_t length);

  Kind kind() const { return kind_; }
  std::string message() const;

  friend bool operator==(const FenwoldProtectedStoreError&,
                         const FenwoldProtectedStoreError&) = default;

 private:
  Kind kind_;
  std::size_t number_ = 0;  // the version or the key length
};

}  // namespace fenwold_protected_store::error
