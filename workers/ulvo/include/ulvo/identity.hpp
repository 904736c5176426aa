#pragma once

#include <expected>
#include <filesystem>
#include <optional>

#include <fenwold/platform/nostr/keys.hpp>
#include <fenwold_identity/identity.hpp>

#include "ulvo/error.hpp"

// The worker's Nostr service identity, sealed in a protected secret file.
namespace ulvo::identity {

inline constexpr const char* identity_key_slot = "ulvo_identity";

// The identity sealed at `identity_path` (the canonical path when none is
// given) under the key slot "ulvo_identity". A missing file is generated
// and sealed when `allow_generate` holds, else the identity error for a
// missing file that may not be generated; no file or folder is made then.
// An existing file is never rewritten. Other failures carry the
// protected-file, JSON or identity error's text.
std::expected<fenwold_identity::identity::FenwoldIdentity, UlvoError> load_service_identity(
    std::optional<std::filesystem::path> identity_path, bool allow_generate);

// The identity's key pair, for signing.
fenwold::platform::nostr::Keys service_keys(
    const fenwold_identity::identity::FenwoldIdentity& identity);

}  // namespace ulvo::identity
