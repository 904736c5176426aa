/*
 * Wraps and unwraps data keys for the file store by handing the calls to a WrappingKeyFile. What
 * it adds is the wording of the errors and the choice to keep the key in memory once it has been
 * read.
 */
#include "fenwold_protected_store/file.hpp"

namespace fenwold_protected_store::file {
namespace {

// WrappingKeyFile stores a pointer to these texts, so they must have static lifetime. The {}
// places are filled in order: the path comes before the length in invalid_length.
constexpr WrappingKeyTexts file_key_texts{
    .wrap_failed = "failed to wrap protected file data key",
    .truncated = "wrapped protected file data key is truncated",
    .unsupported_version =
        "unsupported protected file wrapped data key version {}",
    .unwrap_failed = "failed to unwrap protected file data key",
    .invalid_length = "protected file wrapping key {} has invalid length {}",
};

}  // namespace

// With for_life, later loads reuse the key in memory until the file on disk changes.
FenwoldProtectedFileKeySource::FenwoldProtectedFileKeySource(
    std::filesystem::path key_file)
    : key_file_(std::move(key_file), file_key_texts, WrappingKeyFile::Keeping::for_life) {}

std::expected<std::vector<std::uint8_t>, FenwoldSecretVaultAccessError>
FenwoldProtectedFileKeySource::wrap_data_key(
    std::string_view slot, std::span<const std::uint8_t> data_key) {
  return key_file_.wrap(slot, data_key);
}

std::expected<SecretBytes, FenwoldSecretVaultAccessError>
FenwoldProtectedFileKeySource::unwrap_data_key(
    std::string_view slot, std::span<const std::uint8_t> wrapped_key) {
  return key_file_.unwrap(slot, wrapped_key);
}

std::expected<SecretBytes, FenwoldSecretVaultAccessError>
FenwoldProtectedFileKeySource::load_wrapping_key() const {
  return key_file_.load();
}

}  // namespace fenwold_protected_store::file
