#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "fenwold/platform/json/record.hpp"
#include "config/runtime_config.hpp"

namespace fenwold::services::signer {

// The remote signer session under which the daemon must sign an
// actor-authored write. Also read back from the daemon's session list.
struct ActorWriteSignerAuthority {
  std::string provider_runtime_id{};  // "sirl"
  std::string account_identity_id{};  // the identity id of the signing key
  std::optional<std::string> provider_signer_session_id{};

  friend bool operator==(const ActorWriteSignerAuthority&,
                         const ActorWriteSignerAuthority&) = default;
};

// Why no authority could be given; callers show it as the daemon failure
// `services::daemon::failure_of` gives it, with the message as reason.
class ActorWriteAuthorityError {
 public:
  enum class Kind { Unavailable, NotReady };

  ActorWriteAuthorityError(Kind kind, std::string message)
      : kind_(kind), message_(std::move(message)) {}

  Kind kind() const { return kind_; }
  const std::string& message() const { return message_; }

  friend bool operator==(const ActorWriteAuthorityError&,
                         const ActorWriteAuthorityError&) = default;

 private:
  Kind kind_;
  std::string message_;
};

// None in local signer mode, where nothing runs. In sirl mode the remote
// signer's status command runs once and the "signer.remote_nip46" binding
// must resolve one session whose signer key is `actor_public_key` (ASCII
// letter case aside). `actor` ("farm", "seller", "buyer") names the actor
// in the messages.
std::expected<std::optional<ActorWriteSignerAuthority>, ActorWriteAuthorityError>
resolve_actor_write_authority(const fenwold::config::RuntimeConfig& config, std::string_view actor,
                              std::string_view actor_public_key);

}  // namespace fenwold::services::signer

namespace fenwold::platform::json {

// "provider_signer_session_id" may be null or missing.
template <>
struct RecordSchema<services::signer::ActorWriteSignerAuthority> {
  using Authority = services::signer::ActorWriteSignerAuthority;
  static constexpr std::string_view name = "ActorWriteSignerAuthority";
  static constexpr FieldList fields{
      field("provider_runtime_id", &Authority::provider_runtime_id),
      field("account_identity_id", &Authority::account_identity_id),
      field("provider_signer_session_id", &Authority::provider_signer_session_id),
  };
};

}  // namespace fenwold::platform::json
