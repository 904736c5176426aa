#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "fenwold/platform/nostr/event.hpp"
#include "fenwold/platform/nostr/keys.hpp"
#include "fenwold/platform/secret/secret_bytes.hpp"
#include "fenwold_events/profile.hpp"
#include "fenwold_identity/error.hpp"

namespace fenwold_identity::identity {

using error::IdentityError;
using fenwold::platform::nostr::PublicKey;
using fenwold::platform::secret::SecretBytes;
using fenwold::platform::secret::SecretString;

// The identity id: the x-only public key as 64 lower-case hexadecimal
// digits. Also an account's id and the vault slot of its secret.
class FenwoldIdentityId {
 public:
  FenwoldIdentityId() = default;
  explicit FenwoldIdentityId(std::string text) : text_(std::move(text)) {}

  const std::string& as_str() const { return text_; }

  friend bool operator==(const FenwoldIdentityId&,
                         const FenwoldIdentityId&) = default;
  friend auto operator<=>(const FenwoldIdentityId&,
                          const FenwoldIdentityId&) = default;
  friend std::ostream& operator<<(std::ostream& out,
                                  const FenwoldIdentityId& id) {
    return out << id.text_;
  }

 private:
  std::string text_;
};

using fenwold::platform::nostr::Event;
using fenwold_events::profile::FenwoldProfile;

// What an identity may say about itself. No field is checked: the events
// are neither verified nor compared with the identity's key.
struct FenwoldIdentityProfile {
  std::optional<std::string> identifier = {};
  std::optional<Event> metadata = {};
  std::optional<Event> application_handler = {};
  std::optional<FenwoldProfile> profile = {};

  // True when all four fields are absent.
  bool is_empty() const;

  friend bool operator==(const FenwoldIdentityProfile&,
                         const FenwoldIdentityProfile&) = default;
};

// The public half of an identity. Read from JSON, the three key texts are
// taken as written, unchecked.
struct FenwoldIdentityPublic {
  FenwoldIdentityId id;
  std::string public_key_hex;
  std::string public_key_npub;
  std::optional<FenwoldIdentityProfile> profile = {};

  // `id` and `public_key_hex` the key's hexadecimal digits, `public_key_npub`
  // its npub text, no profile.
  static FenwoldIdentityPublic from_public_key(const PublicKey& public_key);

  friend bool operator==(const FenwoldIdentityPublic&,
                         const FenwoldIdentityPublic&) = default;
};

// The identity file record; the profile fields lie flat beside the keys.
struct FenwoldIdentityFile {
  SecretString secret_key;  // hexadecimal or nsec text, as written
  std::optional<std::string> public_key = {};
  std::optional<std::string> identifier = {};
  std::optional<Event> metadata = {};
  std::optional<Event> application_handler = {};
  std::optional<FenwoldProfile> profile = {};
};

// A Nostr key pair with an optional profile. A profile whose four fields
// are all absent is kept as no profile.
class FenwoldIdentity {
 public:
  // A random key pair without profile.
  static FenwoldIdentity generate();

  // Exactly 32 bytes that libsecp256k1 accepts; InvalidIdentityFormat for
  // another length, InvalidSecretKey for a refused key.
  static std::expected<FenwoldIdentity, IdentityError> from_secret_key_bytes(
      std::span<const std::uint8_t> bytes);

  // 64 hexadecimal digits of either case or `nsec` text, exactly as given
  // (nothing trimmed); InvalidSecretKey otherwise.
  static std::expected<FenwoldIdentity, IdentityError> from_secret_key_str(
      std::string_view text);

  // Takes the record over: reads "secret_key", checks "public_key" when
  // present against the derived key (InvalidSecretKey, InvalidPublicKey,
  // PublicKeyMismatch), and keeps the profile fields when any is present.
  static std::expected<FenwoldIdentity, IdentityError> from_file(
      FenwoldIdentityFile file);

  FenwoldIdentityId id() const;
  std::string public_key_hex() const;
  // 64 lower-case hexadecimal digits, whatever form the key was read from.
  SecretString secret_key_hex() const;
  const PublicKey& public_key() const { return keys_.public_key(); }
  const std::optional<FenwoldIdentityProfile>& profile() const {
    return profile_;
  }

  // The public half with a copy of the profile.
  FenwoldIdentityPublic to_public() const;

  // Replaces the profile; an empty profile clears it.
  void set_profile(FenwoldIdentityProfile profile);

  // The file record: "secret_key" as lower-case nsec text or hexadecimal,
  // "public_key" as hexadecimal, and the profile fields copied.
  FenwoldIdentityFile to_file_with_secret_format(bool secret_as_nsec) const;
  // The hexadecimal form, the only one the system writes.
  FenwoldIdentityFile to_file() const;

 private:
  explicit FenwoldIdentity(fenwold::platform::nostr::Keys keys)
      : keys_(std::move(keys)) {}

  fenwold::platform::nostr::Keys keys_;
  std::optional<FenwoldIdentityProfile> profile_;
};

// Hexadecimal, npub or "nostr:" npub text, surrounding white space ignored.
// InvalidPublicKey carries the text as given.
std::expected<PublicKey, IdentityError> parse_public_key(std::string_view text);

// The whole file, in memory wiped when released. NotFound when the file does
// not exist, Read for any other failure.
std::expected<SecretBytes, IdentityError> read_identity_bytes(
    const std::filesystem::path& path);

// An identity file's bytes: exactly 32 bytes are the raw secret key;
// otherwise UTF-8 text which, trimmed of Unicode white space, is a JSON
// identity file object when it begins with "{" and a secret key text else.
// Failures: InvalidIdentityFormat (not UTF-8, or blank), InvalidJson,
// InvalidSecretKey, InvalidPublicKey, PublicKeyMismatch.
std::expected<FenwoldIdentity, IdentityError> parse_identity_bytes(
    std::span<const std::uint8_t> bytes);

}  // namespace fenwold_identity::identity

template <>
struct fmt::formatter<fenwold_identity::identity::FenwoldIdentityId>
    : fmt::formatter<std::string_view> {
  auto format(const fenwold_identity::identity::FenwoldIdentityId& id,
              fmt::format_context& context) const {
    return fmt::formatter<std::string_view>::format(id.as_str(), context);
  }
};
