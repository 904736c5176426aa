#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fenwold/platform/fs/fs_error.hpp"
#include "fenwold/platform/secret/secret_bytes.hpp"
#include "fenwold_protected_store/envelope.hpp"
#include "fenwold_protected_store/wrapping_key_file.hpp"
#include "fenwold_runtime/error/protected_file_error.hpp"
#include "fenwold_secret_vault/wrap.hpp"

namespace fenwold_runtime::secret_file {

using error::RuntimeProtectedFileError;
using fenwold::platform::secret::SecretBytes;
using fenwold_secret_vault::error::FenwoldSecretVaultAccessError;

// The wrapping key of one protected secret file: 32 raw bytes, mode 0600,
// in the file named as the secret file with ".key" appended.
class LocalWrappedKeySource final
    : public fenwold_secret_vault::wrap::FenwoldSecretKeyWrapping {
 public:
  explicit LocalWrappedKeySource(const std::filesystem::path& secret_file);

  const std::filesystem::path& path() const { return key_file_.path(); }

  // Creates the key file when there is none (its folder 0700); an existing
  // key file is never replaced.
  std::expected<std::vector<std::uint8_t>, FenwoldSecretVaultAccessError>
  wrap_data_key(std::string_view slot,
                std::span<const std::uint8_t> data_key) override;
  // Never creates the key file.
  std::expected<SecretBytes, FenwoldSecretVaultAccessError> unwrap_data_key(
      std::string_view slot, std::span<const std::uint8_t> wrapped_key) override;

  // The 32-byte key; a file of another length fails with "wrapping key
  // {path} has invalid length {length}".
  std::expected<SecretBytes, FenwoldSecretVaultAccessError> load_wrapping_key()
      const;

 private:
  fenwold_protected_store::WrappingKeyFile key_file_;
};

// Seals `plaintext` under `key_slot` into the file at `path`, creating its
// folder (0700) and the key file beside it when missing. The file is
// replaced whole and is owner-only (0600) from its first byte.
std::expected<void, RuntimeProtectedFileError> seal_local_secret_file(
    const std::filesystem::path& path, std::string_view key_slot,
    std::span<const std::uint8_t> plaintext);

// Exactly the bytes sealed at `path`, provided the file was sealed under
// `expected_key_slot`. Creates and changes nothing.
std::expected<SecretBytes, RuntimeProtectedFileError> open_local_secret_file(
    const std::filesystem::path& path, std::string_view expected_key_slot);

// The envelope's JSON (FenwoldProtectedStoreEnvelope::encode_json).
std::expected<std::string, fenwold_protected_store::FenwoldProtectedStoreError>
encode_secret_envelope(
    const fenwold_protected_store::FenwoldProtectedStoreEnvelope& envelope);

// The Seal and Permissions errors for `path`.
RuntimeProtectedFileError seal_error(const std::filesystem::path& path,
                                     std::string message);
RuntimeProtectedFileError permissions_error(const std::filesystem::path& path,
                                            std::string message);

// An access error carrying the operating system's text.
FenwoldSecretVaultAccessError io_backend_error(
    const fenwold::platform::fs::FsError& error);

}  // namespace fenwold_runtime::secret_file
