#include <array>
#include <string>
#include <system_error>

#include "fenwold/platform/fs/leftovers.hpp"
#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/utf8.hpp"
#include "fenwold_protected_store/envelope.hpp"
#include "fenwold_protected_store/file.hpp"
#include "fenwold_protected_store/random.hpp"

namespace fenwold_protected_store::file {
namespace {

namespace fs = fenwold::platform::fs;

std::unexpected<FenwoldSecretVaultAccessError> failure(std::string text) {
  return std::unexpected(FenwoldSecretVaultAccessError(std::move(text)));
}

std::unexpected<FenwoldSecretVaultAccessError> failure(
    const FenwoldProtectedStoreError& error) {
  return failure(error.message());
}

std::unexpected<FenwoldSecretVaultAccessError> failure(const fs::FsError& error) {
  return failure(error.message());
}

// A slot is a file-name stem; it must not reach outside the root.
bool is_plain_file_name(std::string_view slot) {
  return !slot.empty() && slot != "." && slot != ".." &&
         slot.find_first_of(std::string_view("/\\\0", 3)) ==
             std::string_view::npos;
}

}  // namespace

FenwoldProtectedFileSecretVault::FenwoldProtectedFileSecretVault(
    std::filesystem::path root)
    : root_(std::move(root)), key_source_(root_ / key_file_name) {}

std::expected<std::filesystem::path, FenwoldSecretVaultAccessError>
FenwoldProtectedFileSecretVault::secret_file(std::string_view slot) const {
  if (!is_plain_file_name(slot)) {
    return failure("secret slot is not a plain file name");
  }
  return root_ / (std::string(slot) + std::string(secret_file_suffix));
}

std::expected<void, FenwoldSecretVaultAccessError>
FenwoldProtectedFileSecretVault::store_secret(std::string_view slot,
                                              std::string_view secret) {
  const auto path = secret_file(slot);
  FENWOLD_TRY(path);
  if (auto created = fs::create_directories(root_, fs::secret_directory_mode);
      !created) {
    return failure(created.error());
  }
  std::array<std::uint8_t, data_key_size> data_key{};
  FenwoldProtectedStoreNonce nonce{};
  if (auto drawn = fill_random_bytes(data_key); !drawn) {
    return failure(drawn.error());
  }
  if (auto drawn = fill_random_bytes(nonce); !drawn) {
    fenwold::platform::secret::wipe(data_key);
    return failure(drawn.error());
  }
  const auto envelope = FenwoldProtectedStoreEnvelope::seal_with_generated_material(
      key_source_, slot,
      std::span(reinterpret_cast<const std::uint8_t*>(secret.data()),
                secret.size()),
      data_key, nonce);
  if (!envelope) {
    return failure(envelope.error());
  }
  const auto encoded = envelope->encode_json();
  if (!encoded) {
    return failure(encoded.error());
  }
  if (auto written = fs::write_secret_file(*path, *encoded); !written) {
    return failure(written.error());
  }
  return {};
}

std::expected<std::optional<SecretString>, FenwoldSecretVaultAccessError>
FenwoldProtectedFileSecretVault::load_secret(std::string_view slot) {
  const auto path = secret_file(slot);
  FENWOLD_TRY(path);
  const auto contents = fs::read_file(*path);
  if (!contents) {
    if (contents.error().is_not_found()) {
      return std::nullopt;
    }
    return failure(contents.error());
  }
  const auto envelope = FenwoldProtectedStoreEnvelope::decode_json(*contents);
  if (!envelope) {
    return failure(envelope.error());
  }
  auto plaintext = envelope->open(key_source_);
  if (!plaintext) {
    return failure(plaintext.error());
  }
  if (auto valid = fenwold::platform::text::validate_utf8(plaintext->view());
      !valid) {
    return failure(valid.error().message());
  }
  return SecretString::from_bytes(std::move(*plaintext));
}

std::expected<void, FenwoldSecretVaultAccessError>
FenwoldProtectedFileSecretVault::remove_secret(std::string_view slot) {
  const auto path = secret_file(slot);
  FENWOLD_TRY(path);
  if (auto removed = fs::remove_file(*path);
      !removed && !removed.error().is_not_found()) {
    return failure(removed.error());
  }
  return {};
}

void FenwoldProtectedFileSecretVault::clear_unnamed_secrets(
    const std::function<bool(std::string_view slot)>& is_named) {
  fs::remove_stale_staged_files(root_);
  std::error_code error;
  for (std::filesystem::directory_iterator entry(root_, error), end;
       !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (!name.ends_with(secret_file_suffix)) {
      continue;
    }
    const std::string_view slot =
        std::string_view(name).substr(0, name.size() - secret_file_suffix.size());
    if (is_plain_file_name(slot) && !is_named(slot)) {
      fs::remove_if_stale(entry->path());
    }
  }
}

}  // namespace fenwold_protected_store::file
