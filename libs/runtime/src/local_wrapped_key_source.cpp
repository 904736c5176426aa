/*
 * Ties a secret file to the key file beside it and hands wrapping, unwrapping and loading to
 * WrappingKeyFile. The key path is derived once, in the constructor, so the same secret path leads
 * to the same key file each time.
 */
#include "fenwold_runtime/secret_file.hpp"

namespace fenwold_runtime::secret_file {
namespace {

// The last text takes the key file's path and then the length found, in that order.
constexpr fenwold_protected_store::WrappingKeyTexts local_key_texts{
    .wrap_failed = "failed to wrap protected secret data key",
    .truncated = "wrapped protected secret data key is truncated",
    .unsupported_version =
        "unsupported wrapped protected secret data key version {}",
    .unwrap_failed = "failed to unwrap protected secret data key",
    .invalid_length = "wrapping key {} has invalid length {}",
};

std::filesystem::path key_file_of(const std::filesystem::path& secret_file) {
  std::filesystem::path key_file = secret_file;
  // Appends to the name itself, keeping the extension: "token.json" gives "token.json.key",
  // whereas /= would name an entry inside a folder.
  key_file += ".key";
  return key_file;
}

}  // namespace

LocalWrappedKeySource::LocalWrappedKeySource(
    const std::filesystem::path& secret_file)
    : key_file_(key_file_of(secret_file), local_key_texts) {}

std::expected<std::vector<std::uint8_t>, FenwoldSecretVaultAccessError>
LocalWrappedKeySource::wrap_data_key(std::string_view slot,
                                     std::span<const std::uint8_t> data_key) {
  return key_file_.wrap(slot, data_key);
}

std::expected<SecretBytes, FenwoldSecretVaultAccessError>
LocalWrappedKeySource::unwrap_data_key(
    std::string_view slot, std::span<const std::uint8_t> wrapped_key) {
  return key_file_.unwrap(slot, wrapped_key);
}

std::expected<SecretBytes, FenwoldSecretVaultAccessError>
LocalWrappedKeySource::load_wrapping_key() const {
  return key_file_.load();
}

}  // namespace fenwold_runtime::secret_file
