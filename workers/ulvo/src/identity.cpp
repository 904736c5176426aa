/*
 * Loads the worker's identity from a sealed file, or creates one when the file is missing and the
 * caller allows it. The path is settled first, from the argument or the process's runtime paths,
 * and then decides between opening and generating. Both branches use the same key slot, so a file
 * sealed here can be opened on the next start. Failures come back as UlvoError.
 */
#include "ulvo/identity.hpp"

#include <fenwold_identity/json.hpp>
#include <fenwold_runtime/secret_file.hpp>

#include "fenwold/platform/result/try.hpp"
#include "ulvo/paths.hpp"

namespace ulvo::identity {

namespace id = fenwold_identity::identity;
namespace secret_file = fenwold_runtime::secret_file;

namespace {

std::expected<std::filesystem::path, UlvoError> path_or_canonical(
    std::optional<std::filesystem::path> identity_path) {
  if (identity_path) {
    return std::move(*identity_path);
  }
  auto paths = paths::default_runtime_paths_for_process();
  if (!paths) {
    return std::unexpected(
        UlvoError("resolve canonical ulvo identity path", paths.error().message()));
  }
  return std::move(paths->identity_path);
}

std::expected<id::FenwoldIdentity, UlvoError> generate_and_seal(
    const std::filesystem::path& path) {
  id::FenwoldIdentity identity = id::FenwoldIdentity::generate();
  const auto plaintext = id::write_identity_file_json(identity.to_file());
  // The identity is returned only once its file is sealed, so the caller never runs under a key
  // that would be lost at exit.
  if (auto sealed = secret_file::seal_local_secret_file(path, identity_key_slot, plaintext.bytes());
      !sealed) {
    return std::unexpected(UlvoError(sealed.error().message()));
  }
  return identity;
}

std::expected<id::FenwoldIdentity, UlvoError> open_sealed(const std::filesystem::path& path) {
  auto plaintext = secret_file::open_local_secret_file(path, identity_key_slot);
  if (!plaintext) {
    return std::unexpected(UlvoError(plaintext.error().message()));
  }
  // Opening yields only plaintext; the JSON is then read, and from_file may still refuse its
  // contents.
  auto file = id::read_identity_file_json(plaintext->view());
  if (!file) {
    return std::unexpected(UlvoError(file.error().message()));
  }
  auto identity = id::FenwoldIdentity::from_file(std::move(*file));
  if (!identity) {
    return std::unexpected(UlvoError(identity.error().message(), identity.error().cause()));
  }
  return std::move(*identity);
}

}  // namespace

std::expected<id::FenwoldIdentity, UlvoError> load_service_identity(
    std::optional<std::filesystem::path> identity_path, bool allow_generate) {
  auto path = path_or_canonical(std::move(identity_path));
  FENWOLD_TRY(path);
  std::error_code ignored;
  // Any failure to look at the path counts as a missing file.
  const bool present = std::filesystem::symlink_status(*path, ignored).type() !=
                       std::filesystem::file_type::not_found &&
                       !ignored;
  // symlink_status does not follow links, so a dangling link counts as present and goes to
  // open_sealed instead of getting a new identity.
  if (present) {
    return open_sealed(*path);
  }
  if (!allow_generate) {
    return std::unexpected(UlvoError(
        id::IdentityError(id::IdentityError::GenerationNotAllowed{*path}).message()));
  }
  return generate_and_seal(*path);
}

// There is no error path here: the identity must hold a secret key hex that SecretKey::parse
// accepts.
fenwold::platform::nostr::Keys service_keys(const id::FenwoldIdentity& identity) {
  return fenwold::platform::nostr::Keys(
      *fenwold::platform::nostr::SecretKey::parse(identity.secret_key_hex().view()));
}

}  // namespace ulvo::identity
