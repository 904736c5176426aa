/*
 * Describes the part of sirl's status JSON that this client reads and maps its keys to members.
 * The records nest: the status holds a signer backend and a custody block, and custody holds the
 * identities. The field lists decide how tolerant decoding is, since a key marked or_default falls
 * back to its member's default when it is missing.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fenwold/platform/json/record.hpp"
#include "fenwold_nostr_signer/json.hpp"

namespace fenwold::services::sirl {

using fenwold_nostr_signer::capability::FenwoldNostrLocalSignerCapability;
using fenwold_nostr_signer::capability::FenwoldNostrRemoteSessionSignerCapability;

// The status document `sirl status --view full` prints, as far as this
// client reads it. Only "status" and "ready" are required.

struct SirlCustodyIdentityPayload {
  bool resolved = false;
  std::optional<std::string> selected_account_id{};
  std::optional<std::string> selected_account_state{};
  std::optional<std::string> identity_id{};
  std::optional<std::string> public_key_hex{};
  std::optional<std::string> error{};

  // Not resolved and no text given.
  bool is_empty() const;
};

// `signer` and `user` exist even if the document leaves them out, and are then empty identities.
// Only is_empty() tells such a block from one with content.
struct SirlCustodyPayload {
  SirlCustodyIdentityPayload signer{};
  SirlCustodyIdentityPayload user{};
  std::optional<SirlCustodyIdentityPayload> discovery_app{};
};

struct SirlSignerBackendPayload {
  std::optional<FenwoldNostrLocalSignerCapability> local_signer{};
  // Read from its own key, so it can differ from the length of the list below; document_view()
  // takes the larger of the two.
  std::uint64_t remote_session_count = 0;
  std::vector<FenwoldNostrRemoteSessionSignerCapability> remote_sessions{};
};

struct SirlStatusPayload {
  // Kept as free text, so a status word this client does not know still decodes.
  std::string status{};
  bool ready = false;
  // Order matters: when sirl is not ready, the first entry becomes the reason shown.
  std::vector<std::string> reasons{};
  SirlSignerBackendPayload signer_backend{};
  SirlCustodyPayload custody{};
};

}  // namespace fenwold::services::sirl

namespace fenwold::platform::json {

template <>
struct RecordSchema<services::sirl::SirlCustodyIdentityPayload> {
  using Payload = services::sirl::SirlCustodyIdentityPayload;
  static constexpr std::string_view name = "SirlCustodyIdentityPayload";
  // An empty object decodes to an identity that is not resolved and has no texts, which is exactly
  // what is_empty() accepts.
  static constexpr FieldList fields{
      field("resolved", &Payload::resolved).or_default(),
      field("selected_account_id", &Payload::selected_account_id),
      field("selected_account_state", &Payload::selected_account_state),
      field("identity_id", &Payload::identity_id),
      field("public_key_hex", &Payload::public_key_hex),
      field("error", &Payload::error),
  };
};

template <>
struct RecordSchema<services::sirl::SirlCustodyPayload> {
  using Payload = services::sirl::SirlCustodyPayload;
  static constexpr std::string_view name = "SirlCustodyPayload";
  static constexpr FieldList fields{
      field("signer", &Payload::signer).or_default(),
      field("user", &Payload::user).or_default(),
      field("discovery_app", &Payload::discovery_app),
  };
};

template <>
struct RecordSchema<services::sirl::SirlSignerBackendPayload> {
  using Payload = services::sirl::SirlSignerBackendPayload;
  static constexpr std::string_view name = "SirlSignerBackendPayload";
  static constexpr FieldList fields{
      field("local_signer", &Payload::local_signer),
      field("remote_session_count", &Payload::remote_session_count).or_default(),
      field("remote_sessions", &Payload::remote_sessions).or_default(),
  };
};

template <>
struct RecordSchema<services::sirl::SirlStatusPayload> {
  using Payload = services::sirl::SirlStatusPayload;
  static constexpr std::string_view name = "SirlStatusPayload";
  // `ready` has no default on purpose of the contract: a document without it fails to decode and
  // ends as an unavailable status, instead of passing for a signer that said it was not ready.
  static constexpr FieldList fields{
      field("status", &Payload::status),
      field("ready", &Payload::ready),
      field("reasons", &Payload::reasons).or_default(),
      field("signer_backend", &Payload::signer_backend).or_default(),
      field("custody", &Payload::custody).or_default(),
  };
};

}  // namespace fenwold::platform::json
