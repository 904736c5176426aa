#pragma once

#include <expected>
#include <filesystem>

#include "fenwold_identity/error.hpp"
#include "fenwold_identity/identity.hpp"

namespace fenwold_identity::storage {

// The public identity of the file at `path`, never its secret key: a public
// identity file is returned as read, unchecked; any other file is read as
// an identity file and its public half returned. Failures: NotFound, Read,
// or those of parse_identity_bytes.
std::expected<identity::FenwoldIdentityPublic, error::IdentityError>
load_identity_profile(const std::filesystem::path& path);

}  // namespace fenwold_identity::storage
