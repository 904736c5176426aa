/*
 * Turns key material into an identity and an identity back into records. Random, raw-byte and text
 * keys each end in a Keys value; a file record goes through the text path first and is then
 * checked against its own public key. The id, hex and npub forms are derived from that key on
 * request, so they cannot drift apart. The profile is separate, replaceable state that never
 * affects the id.
 */
#include "fenwold_identity/identity.hpp"

#include <cstdio>
#include <cstdlib>

#include "fenwold/platform/nostr/secret_key.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold/platform/text/white_space.hpp"

namespace fenwold_identity::identity {
namespace {

using fenwold::platform::nostr::Keys;
using fenwold::platform::nostr::SecretKey;

std::unexpected<IdentityError> invalid_secret_key(
    const fenwold::platform::nostr::KeyError& cause) {
  return std::unexpected(IdentityError(IdentityError::InvalidSecretKey{cause}));
}

// Maps a profile without any field to no profile. Both from_file and set_profile store through
// this, so neither leaves behind a profile that is present but empty.
std::optional<FenwoldIdentityProfile> kept_profile(
    FenwoldIdentityProfile profile) {
  if (profile.is_empty()) {
    return std::nullopt;
  }
  return profile;
}

}  // namespace

// Tests presence, not content: a field that is set counts even if its own value is blank.
bool FenwoldIdentityProfile::is_empty() const {
  return !identifier && !metadata && !application_handler && !profile;
}

FenwoldIdentityPublic FenwoldIdentityPublic::from_public_key(
    const PublicKey& public_key) {
  // One hex string serves as both the id and public_key_hex, so the two are equal by construction.
  // The profile starts out absent; to_public fills it in.
  std::string hex = public_key.to_hex();
  return FenwoldIdentityPublic{FenwoldIdentityId(hex), hex,
                               public_key.to_npub(), std::nullopt};
}

FenwoldIdentity FenwoldIdentity::generate() {
  auto keys = Keys::generate();
  if (!keys) {
    // No key pair can be made without the random source, and callers are
    // promised one: stop rather than hand out a predictable key.
    std::fputs("fenwold: secure random source is unavailable\n", stderr);
    std::abort();
  }
  return FenwoldIdentity(std::move(*keys));
}

std::expected<FenwoldIdentity, IdentityError>
FenwoldIdentity::from_secret_key_bytes(std::span<const std::uint8_t> bytes) {
  // A wrong length is a format error, while 32 bytes that make no valid key, such as all zeros,
  // are reported as InvalidSecretKey.
  if (bytes.size() != SecretKey::size) {
    return std::unexpected(IdentityError(IdentityError::InvalidIdentityFormat{}));
  }
  auto secret_key = SecretKey::from_slice(bytes);
  if (!secret_key) {
    return invalid_secret_key(secret_key.error());
  }
  return FenwoldIdentity(Keys(std::move(*secret_key)));
}

// Does not trim: text with a trailing space is refused. A caller that wants to tolerate blanks, as
// parse_identity_bytes does for a bare key, must trim first.
std::expected<FenwoldIdentity, IdentityError>
FenwoldIdentity::from_secret_key_str(std::string_view text) {
  auto secret_key = SecretKey::parse(text);
  if (!secret_key) {
    return invalid_secret_key(secret_key.error());
  }
  return FenwoldIdentity(Keys(std::move(*secret_key)));
}

// The secret key is judged before the public key, so a record with both malformed reports the
// secret key.
std::expected<FenwoldIdentity, IdentityError> FenwoldIdentity::from_file(
    FenwoldIdentityFile file) {
  auto identity = from_secret_key_str(file.secret_key.view());
  if (!identity) {
    return identity;
  }
  if (file.public_key) {
    const auto public_key = parse_public_key(*file.public_key);
    FENWOLD_TRY(public_key);
    // Compares parsed keys rather than text, so npub or upper-case hex in the file still matches.
    if (*public_key != identity->public_key()) {
      return std::unexpected(IdentityError(IdentityError::PublicKeyMismatch{}));
    }
  }
  identity->profile_ = kept_profile(FenwoldIdentityProfile{
      std::move(file.identifier), std::move(file.metadata),
      std::move(file.application_handler), std::move(file.profile)});
  return identity;
}

FenwoldIdentityId FenwoldIdentity::id() const {
  return FenwoldIdentityId(public_key_hex());
}

std::string FenwoldIdentity::public_key_hex() const {
  return keys_.public_key().to_hex();
}

SecretString FenwoldIdentity::secret_key_hex() const {
  return keys_.secret_key().to_hex();
}

FenwoldIdentityPublic FenwoldIdentity::to_public() const {
  FenwoldIdentityPublic identity_public =
      FenwoldIdentityPublic::from_public_key(keys_.public_key());
  identity_public.profile = profile_;
  return identity_public;
}

// Replaces the whole profile; fields missing from the new one are not kept from the old.
void FenwoldIdentity::set_profile(FenwoldIdentityProfile profile) {
  profile_ = kept_profile(std::move(profile));
}

FenwoldIdentityFile FenwoldIdentity::to_file_with_secret_format(
    bool secret_as_nsec) const {
  FenwoldIdentityFile file;
  file.secret_key = secret_as_nsec ? keys_.secret_key().to_nsec()
                                   : keys_.secret_key().to_hex();
  // Written even if the identity was read from a bare key, so reading the record back runs the
  // match check in from_file.
  file.public_key = public_key_hex();
  if (profile_) {
    file.identifier = profile_->identifier;
    file.metadata = profile_->metadata;
    file.application_handler = profile_->application_handler;
    file.profile = profile_->profile;
  }
  return file;
}

FenwoldIdentityFile FenwoldIdentity::to_file() const {
  return to_file_with_secret_format(false);
}

std::expected<PublicKey, IdentityError> parse_public_key(std::string_view text) {
  const std::string_view trimmed =
      fenwold::platform::text::trim_white_space(text);
  // Two layers can fail: the optional is empty for blank text, which never reaches the parser, and
  // the value inside it is empty when parsing fails. The error carries the untrimmed text.
  const auto public_key =
      trimmed.empty() ? std::nullopt : std::optional(PublicKey::parse(trimmed));
  if (!public_key || !*public_key) {
    return std::unexpected(
        IdentityError(IdentityError::InvalidPublicKey{std::string(text)}));
  }
  return **public_key;
}

}  // namespace fenwold_identity::identity
