#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "fenwold/platform/secret/secret_bytes.hpp"
#include "fenwold_secret_vault/error.hpp"

namespace fenwold_protected_store {

using fenwold::platform::secret::SecretBytes;
using fenwold_secret_vault::error::FenwoldSecretVaultAccessError;

// The texts a key source reports its own failures with.
struct WrappingKeyTexts {
  std::string_view wrap_failed;
  std::string_view truncated;
  std::string_view unsupported_version;  // "{}": the first byte
  std::string_view unwrap_failed;
  std::string_view invalid_length;  // "{}": the key file's path, its length
};

// A wrapping key kept as exactly 32 raw bytes in one file, and the wrapped
// key layout both key sources share: the layout version 1, a fresh 24-byte
// nonce, then the data key encrypted under the wrapping key with the slot's
// bytes as associated data and the tag appended (73 bytes for a 32-byte
// data key). Wrapping keys are wiped after each use, unless the value keeps
// its key: then a key read is kept in wiped memory shared by the value's
// copies, and used again while the file is the same one, unchanged (same
// device, inode, size and change time), so that many uses open the file
// once; it is wiped when the last copy is released.
class WrappingKeyFile {
 public:
  static constexpr std::uint8_t layout_version = 1;

  enum class Keeping { each_use, for_life };

  // `texts` must outlive the value.
  WrappingKeyFile(std::filesystem::path path, const WrappingKeyTexts& texts,
                  Keeping keeping = Keeping::each_use);

  const std::filesystem::path& path() const { return path_; }

  // The 32-byte key. Failures: the operating system's error text, or the
  // invalid-length text.
  std::expected<SecretBytes, FenwoldSecretVaultAccessError> load() const;

  // The wrapped form of `data_key` for `slot`. Creates the key file first
  // when there is none: its folder 0700, the file 0600 from its first byte
  // and never replacing a key file that appeared meanwhile.
  std::expected<std::vector<std::uint8_t>, FenwoldSecretVaultAccessError> wrap(
      std::string_view slot, std::span<const std::uint8_t> data_key) const;

  // The data key of a wrapped key made for `slot`; never creates the file.
  std::expected<SecretBytes, FenwoldSecretVaultAccessError> unwrap(
      std::string_view slot, std::span<const std::uint8_t> wrapped_key) const;

 private:
  std::expected<SecretBytes, FenwoldSecretVaultAccessError> load_or_create()
      const;

  std::expected<SecretBytes, FenwoldSecretVaultAccessError> read_key() const;
  // `key` as the content of the file as it now is.
  void keep(const SecretBytes& key) const;

  struct KeptKey;

  std::filesystem::path path_;
  const WrappingKeyTexts* texts_;
  std::shared_ptr<KeptKey> kept_;  // none unless the key is kept for life
};

}  // namespace fenwold_protected_store
