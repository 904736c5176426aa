/*
 * Seals a secret into a JSON envelope file and opens it again. Sealing makes the folder, draws a
 * data key and nonce, seals the plaintext through a key source built from the file's path, encodes
 * the envelope and writes it. Opening reads and decodes the file, compares the key slot and only
 * then opens the envelope, with a key source built from the same path. The first step that fails
 * ends the call, and its error alternative tells the caller which stage it was.
 */
#include "fenwold_runtime/secret_file.hpp"

#include <array>

#include <fmt/format.h>

#include "fenwold/platform/fs/read.hpp"
#include "fenwold/platform/fs/write.hpp"
#include "fenwold_protected_store/random.hpp"

namespace fenwold_runtime::secret_file {
namespace {

namespace fs = fenwold::platform::fs;
using fenwold_protected_store::FenwoldProtectedStoreEnvelope;
using fenwold_protected_store::FenwoldProtectedStoreError;
using E = RuntimeProtectedFileError;

std::unexpected<E> failure(E::Alternative alternative) {
  return std::unexpected(E(std::move(alternative)));
}

// Sorts write failures by the step that failed: setting the mode becomes Permissions, and any
// other step becomes Io with the file-system error kept as its source.
std::expected<void, E> write_envelope(const std::filesystem::path& path,
                                      std::string_view json) {
  const auto written = fs::write_secret_file(path, json);
  if (written) {
    return {};
  }
  // Permissions holds only text, so the file-system error is reduced to its message here and
  // cause() returns nothing for it.
  if (written.error().step() == fs::FsError::Step::SetMode) {
    return std::unexpected(
        permissions_error(path, io_backend_error(written.error()).message()));
  }
  return failure(E::Io{path, written.error()});
}

}  // namespace

std::expected<void, RuntimeProtectedFileError> seal_local_secret_file(
    const std::filesystem::path& path, std::string_view key_slot,
    std::span<const std::uint8_t> plaintext) {
  // A bare file name such as identity.secret.json has an empty parent path, so there is no folder
  // to make. On failure the error names the folder, not the secret file.
  if (const std::filesystem::path folder = path.parent_path(); !folder.empty()) {
    if (auto created = fs::create_directories(folder, fs::secret_directory_mode);
        !created) {
      return failure(E::CreateDir{folder, created.error()});
    }
  }
  LocalWrappedKeySource key_source(path);
  std::array<std::uint8_t, fenwold_protected_store::data_key_size> data_key{};
  fenwold_protected_store::FenwoldProtectedStoreNonce nonce{};
  if (auto drawn = fenwold_protected_store::fill_random_bytes(data_key); !drawn) {
    return std::unexpected(seal_error(path, drawn.error().message()));
  }
  // The data key is already drawn at this point, so this early return wipes it first.
  if (auto drawn = fenwold_protected_store::fill_random_bytes(nonce); !drawn) {
    fenwold::platform::secret::wipe(data_key);
    return std::unexpected(seal_error(path, drawn.error().message()));
  }
  const auto envelope = FenwoldProtectedStoreEnvelope::seal_with_generated_material(
      key_source, key_slot, plaintext, data_key, nonce);
  if (!envelope) {
    return std::unexpected(seal_error(path, envelope.error().message()));
  }
  const auto json = encode_secret_envelope(*envelope);
  if (!json) {
    return std::unexpected(seal_error(path, json.error().message()));
  }
  return write_envelope(path, *json);
}

std::expected<SecretBytes, RuntimeProtectedFileError> open_local_secret_file(
    const std::filesystem::path& path, std::string_view expected_key_slot) {
  const auto contents = fs::read_file(path);
  if (!contents) {
    return failure(E::Io{path, contents.error()});
  }
  LocalWrappedKeySource key_source(path);
  const auto envelope = FenwoldProtectedStoreEnvelope::decode_json(*contents);
  if (!envelope) {
    return failure(E::Decode{path, envelope.error().message()});
  }
  // Compared before open() gets the key source, so a wrong slot is reported with both names even
  // when the key file is gone.
  if (envelope->header.key_slot != expected_key_slot) {
    return failure(E::Open{path, fmt::format("expected key slot {}, found {}",
                                             expected_key_slot,
                                             envelope->header.key_slot)});
  }
  auto plaintext = envelope->open(key_source);
  if (!plaintext) {
    return failure(E::Open{path, plaintext.error().message()});
  }
  // The explicit move is needed because *plaintext is an lvalue; without it the return would ask
  // for a copy of the secret.
  return std::move(*plaintext);
}

std::expected<std::string, FenwoldProtectedStoreError> encode_secret_envelope(
    const FenwoldProtectedStoreEnvelope& envelope) {
  return envelope.encode_json();
}

// Gives random-draw, envelope and JSON-encoding failures the same alternative, so only the text
// tells them apart.
RuntimeProtectedFileError seal_error(const std::filesystem::path& path,
                                     std::string message) {
  return E(E::Seal{path, std::move(message)});
}

RuntimeProtectedFileError permissions_error(const std::filesystem::path& path,
                                            std::string message) {
  return E(E::Permissions{path, std::move(message)});
}

FenwoldSecretVaultAccessError io_backend_error(const fs::FsError& error) {
  return FenwoldSecretVaultAccessError(error.message());
}

}  // namespace fenwold_runtime::secret_file
