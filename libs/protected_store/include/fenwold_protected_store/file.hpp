#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "fenwold_protected_store/wrapping_key_file.hpp"
#include "fenwold_secret_vault/vault.hpp"
#include "fenwold_secret_vault/wrap.hpp"

namespace fenwold_protected_store::file {

using fenwold::platform::secret::SecretString;

// The wrapping key of an encrypted file vault, kept as 32 raw bytes in one
// file with mode 0600 and read from it once: a vault that reads many
// secrets opens its key file once.
class FenwoldProtectedFileKeySource final
    : public fenwold_secret_vault::wrap::FenwoldSecretKeyWrapping {
 public:
  explicit FenwoldProtectedFileKeySource(std::filesystem::path key_file);

  const std::filesystem::path& path() const { return key_file_.path(); }

  // Creates the key file when there is none (its folder 0700); an existing
  // key file is never replaced.
  std::expected<std::vector<std::uint8_t>, FenwoldSecretVaultAccessError>
  wrap_data_key(std::string_view slot,
                std::span<const std::uint8_t> data_key) override;
  // Never creates the key file.
  std::expected<SecretBytes, FenwoldSecretVaultAccessError> unwrap_data_key(
      std::string_view slot, std::span<const std::uint8_t> wrapped_key) override;

  // The 32-byte key; a file of another length fails with "protected file
  // wrapping key {path} has invalid length {length}".
  std::expected<SecretBytes, FenwoldSecretVaultAccessError> load_wrapping_key()
      const;

 private:
  WrappingKeyFile key_file_;
};

// Secrets sealed one a file under a root folder: the slot's secret lives in
// "{slot}.secret.json" (mode 0600), the wrapping key in ".vault.key". A
// secret staged by a process waits in "{slot}.pending-{pid}-{start}.json",
// {start} being the process's start time where the system tells it (else
// "{slot}.pending-{pid}.json"), so that any later process can tell whether
// its writer still runs. A slot that is empty, "." or "..", or holds "/",
// "\" or NUL names no file and is refused. Files are written whole through
// a temporary sibling; new folders get mode 0700. Every failure is an
// access error.
class FenwoldProtectedFileSecretVault final
    : public fenwold_secret_vault::vault::FenwoldSecretVault {
 public:
  static constexpr std::string_view secret_file_suffix = ".secret.json";
  static constexpr std::string_view key_file_name = ".vault.key";

  // Touches no file.
  explicit FenwoldProtectedFileSecretVault(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

  std::expected<void, FenwoldSecretVaultAccessError> store_secret(
      std::string_view slot, std::string_view secret) override;
  // A slot whose file does not exist holds nothing. The header's own slot,
  // not the one asked for, unwraps the data key.
  std::expected<std::optional<SecretString>, FenwoldSecretVaultAccessError>
  load_secret(std::string_view slot) override;
  // The wrapping key file is never removed.
  std::expected<void, FenwoldSecretVaultAccessError> remove_secret(
      std::string_view slot) override;
  // Whether "{slot}.secret.json" exists; the secret is not read. A link to
  // nothing fails, as loading it does.
  std::expected<bool, FenwoldSecretVaultAccessError> holds_secret(
      std::string_view slot) override;
  std::expected<void, FenwoldSecretVaultAccessError> stage_secret(
      std::string_view slot, std::string_view secret) override;
  // Renames this process's staged file of the slot over "{slot}.secret.json".
  std::expected<void, FenwoldSecretVaultAccessError> place_staged_secret(
      std::string_view slot) override;
  // Also removes the temporary siblings that killed writes left, once they
  // are fs::leftover_age old. A staged file whose name does not read as
  // above has no writer to ask about and stays.
  void clear_abandoned_secrets(
      const std::function<bool(std::string_view slot)>& is_named) override;

 private:
  std::expected<std::filesystem::path, FenwoldSecretVaultAccessError>
  secret_file(std::string_view slot) const;
  std::expected<std::filesystem::path, FenwoldSecretVaultAccessError>
  own_staged_file(std::string_view slot) const;
  std::expected<void, FenwoldSecretVaultAccessError> seal_into(
      const std::filesystem::path& path, std::string_view slot,
      std::string_view secret);

  std::filesystem::path root_;
  FenwoldProtectedFileKeySource key_source_;
};

}  // namespace fenwold_protected_store::file
