/*
 * Chooses the secret vault for local accounts from an already resolved backend kind. The service
 * name reaches only the OS keyring and the secrets directory only the encrypted file vault; the
 * memory vault takes neither.
 */
#include "fenwold_nostr_accounts/manager.hpp"

#include "fenwold_protected_store/file.hpp"

namespace fenwold_nostr_accounts::manager {

using fenwold_secret_vault::backend::FenwoldSecretBackendKind;

std::expected<std::shared_ptr<FenwoldSecretVault>, FenwoldNostrAccountsError>
local_file_backed_secret_vault(
    const fenwold_secret_vault::backend::FenwoldSecretBackend& backend,
    const std::filesystem::path& secrets_directory, std::string_view service) {
  switch (backend.kind()) {
    case FenwoldSecretBackendKind::host_vault:
      return std::make_shared<fenwold_secret_vault::vault::FenwoldSecretVaultOsKeyring>(
          std::string(service));
    case FenwoldSecretBackendKind::encrypted_file:
      return std::make_shared<
          fenwold_protected_store::file::FenwoldProtectedFileSecretVault>(
          secrets_directory);
    case FenwoldSecretBackendKind::memory:
      return std::make_shared<fenwold_secret_vault::vault::FenwoldSecretVaultMemory>();
    // Leaves the switch for the error below, which a kind value outside the listed cases would
    // reach too.
    case FenwoldSecretBackendKind::external_command:
      break;
  }
  return std::unexpected(FenwoldNostrAccountsError::vault(
      "external_command secret backend is not supported for local accounts"));
}

}  // namespace fenwold_nostr_accounts::manager
