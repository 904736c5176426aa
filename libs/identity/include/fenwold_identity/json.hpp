#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <tuple>

#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/json/read_error.hpp"
#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/result/try.hpp"
#include "fenwold_identity/identity.hpp"

namespace fenwold_identity::identity {

// Secret text as a JSON string.
struct SecretStringCodec {
  static fenwold::platform::json::Value write(const SecretString& secret);
  static std::expected<SecretString, fenwold::platform::json::DecodeError> read(
      const fenwold::platform::json::Value& value);
};

// An optional signed event in its NIP-01 JSON form; null is absent.
struct OptionalEventCodec {
  static fenwold::platform::json::Value write(const std::optional<Event>& event);
  static std::expected<std::optional<Event>, fenwold::platform::json::DecodeError>
  read(const fenwold::platform::json::Value& value);
};

// The identity file as compact JSON: "secret_key" always, the other keys in
// record order only when present. Held in wiped memory.
SecretString write_identity_file_json(const FenwoldIdentityFile& file);

// Reads an identity file object: null and a missing key are absent, unknown
// keys are skipped, a repeated key or a missing "secret_key" fails.
std::expected<FenwoldIdentityFile, fenwold::platform::json::ReadError>
read_identity_file_json(std::string_view text);

// Reads a public identity object ("id", "public_key_hex", "public_key_npub"
// required, "profile" optional); unknown keys are skipped.
std::expected<FenwoldIdentityPublic, fenwold::platform::json::ReadError>
read_identity_public_json(std::string_view text);

}  // namespace fenwold_identity::identity

namespace fenwold::platform::json {

// A plain string.
template <>
struct Codec<fenwold_identity::identity::FenwoldIdentityId> {
  static Value write(const fenwold_identity::identity::FenwoldIdentityId& id) {
    return Value(id.as_str());
  }
  static std::expected<fenwold_identity::identity::FenwoldIdentityId,
                       DecodeError>
  read(const Value& value) {
    auto text = decode<std::string>(value);
    FENWOLD_TRY(text);
    return fenwold_identity::identity::FenwoldIdentityId(std::move(*text));
  }
};

// Each key left out when absent; all four absent is the empty object.
template <>
struct RecordSchema<fenwold_identity::identity::FenwoldIdentityProfile> {
  using Profile = fenwold_identity::identity::FenwoldIdentityProfile;
  static constexpr std::string_view name = "FenwoldIdentityProfile";
  static constexpr FieldList fields{
      field("identifier", &Profile::identifier).omit_if_absent(),
      field("metadata", &Profile::metadata)
          .omit_if_absent()
          .with<fenwold_identity::identity::OptionalEventCodec>(),
      field("application_handler", &Profile::application_handler)
          .omit_if_absent()
          .with<fenwold_identity::identity::OptionalEventCodec>(),
      field("profile", &Profile::profile).omit_if_absent(),
  };
};

// "profile" left out when absent.
template <>
struct RecordSchema<fenwold_identity::identity::FenwoldIdentityPublic> {
  using Public = fenwold_identity::identity::FenwoldIdentityPublic;
  static constexpr std::string_view name = "FenwoldIdentityPublic";
  static constexpr FieldList fields{
      field("id", &Public::id),
      field("public_key_hex", &Public::public_key_hex),
      field("public_key_npub", &Public::public_key_npub),
      field("profile", &Public::profile).omit_if_absent(),
  };
};

template <>
struct RecordSchema<fenwold_identity::identity::FenwoldIdentityFile> {
  using File = fenwold_identity::identity::FenwoldIdentityFile;
  static constexpr std::string_view name = "FenwoldIdentityFile";
  static constexpr FieldList fields{
      field("secret_key", &File::secret_key)
          .with<fenwold_identity::identity::SecretStringCodec>(),
      field("public_key", &File::public_key).omit_if_absent(),
      field("identifier", &File::identifier).omit_if_absent(),
      field("metadata", &File::metadata)
          .omit_if_absent()
          .with<fenwold_identity::identity::OptionalEventCodec>(),
      field("application_handler", &File::application_handler)
          .omit_if_absent()
          .with<fenwold_identity::identity::OptionalEventCodec>(),
      field("profile", &File::profile).omit_if_absent(),
  };
};

}  // namespace fenwold::platform::json
