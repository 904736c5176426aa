/*
 * Loads the public half of an identity from either a public record or an identity file. The public
 * form is tried first and its error is dropped, so a malformed file is reported as a bad identity
 * file.
 */
#include "fenwold_identity/storage.hpp"

#include "fenwold/platform/result/try.hpp"
#include "fenwold_identity/json.hpp"

namespace fenwold_identity::storage {

std::expected<identity::FenwoldIdentityPublic, error::IdentityError>
load_identity_profile(const std::filesystem::path& path) {
  const auto bytes = identity::read_identity_bytes(path);
  FENWOLD_TRY(bytes);
  // Accepted as written, without deriving the id or npub from the hex key.
  if (auto public_identity = identity::read_identity_public_json(bytes->view())) {
    return std::move(*public_identity);
  }
  // Not a public identity: read the file afresh as an identity file.
  const auto again = identity::read_identity_bytes(path);
  FENWOLD_TRY(again);
  const auto identity = identity::parse_identity_bytes(again->span());
  FENWOLD_TRY(identity);
  return identity->to_public();
}

}  // namespace fenwold_identity::storage
