#pragma once

#include <array>
#include <expected>
#include <string_view>
#include <tuple>

#include "fenwold/platform/json/codec.hpp"
#include "fenwold/platform/json/decode_error.hpp"
#include "fenwold/platform/json/record.hpp"
#include "fenwold/platform/json/unit_enum.hpp"
#include "fenwold/platform/json/value.hpp"
#include "fenwold_identity/json.hpp"
#include "fenwold_nostr_connect/json.hpp"
#include "fenwold_nostr_signer/capability.hpp"

// Readers of the signer capability records. Keys are exact; unknown keys
// are skipped with their values; every field is required; a repeated key
// fails. Nothing here is meant to be written.

namespace fenwold_nostr_signer::capability {

inline constexpr std::array<std::string_view, 2> local_signer_availability_names{
    "PublicOnly", "SecretBacked"};

}  // namespace fenwold_nostr_signer::capability

namespace fenwold::platform::json {

// A string holding the wrapped text.
template <class Tag>
struct Codec<fenwold_nostr_signer::model::SignerModelId<Tag>> {
  using Id = fenwold_nostr_signer::model::SignerModelId<Tag>;
  static Value write(const Id& id) { return Value(id.as_str()); }
  static std::expected<Id, DecodeError> read(const Value& value) {
    return convert_decoded(decode<std::string>(value),
                           [](std::string text) { return Id(std::move(text)); });
  }
};

// A string parsed as a relay URL; a refused URL fails with the parser's
// message at the value.
template <>
struct Codec<fenwold::platform::nostr::RelayUrl> {
  static Value write(const fenwold::platform::nostr::RelayUrl& url) { return Value(url.text()); }
  static std::expected<fenwold::platform::nostr::RelayUrl, DecodeError> read(
      const Value& value);
};

// The name as a string, or an object with that name as its only key and
// null as its value.
template <>
struct Codec<fenwold_nostr_signer::capability::FenwoldNostrLocalSignerAvailability>
    : UnitEnumCodec<fenwold_nostr_signer::capability::FenwoldNostrLocalSignerAvailability,
                    fenwold_nostr_signer::capability::local_signer_availability_names> {};

template <>
struct RecordSchema<fenwold_nostr_signer::capability::FenwoldNostrLocalSignerCapability> {
  using Local = fenwold_nostr_signer::capability::FenwoldNostrLocalSignerCapability;
  static constexpr std::string_view name = "FenwoldNostrLocalSignerCapability";
  static constexpr FieldList fields{
      field("account_id", &Local::account_id),
      field("public_identity", &Local::public_identity),
      field("availability", &Local::availability),
  };
};

template <>
struct RecordSchema<fenwold_nostr_signer::capability::FenwoldNostrRemoteSessionSignerCapability> {
  using Session = fenwold_nostr_signer::capability::FenwoldNostrRemoteSessionSignerCapability;
  static constexpr std::string_view name = "FenwoldNostrRemoteSessionSignerCapability";
  static constexpr FieldList fields{
      field("connection_id", &Session::connection_id),
      field("signer_identity", &Session::signer_identity),
      field("user_identity", &Session::user_identity),
      field("relays", &Session::relays),
      field("permissions", &Session::permissions)
          .with<fenwold_nostr_connect::permission::PermissionListCodec>(),
  };
};

}  // namespace fenwold::platform::json
