/*
 * Decides under which remote signer session an actor's write is to be signed, or that none is
 * needed. In local mode the answer is an empty authority at once. Otherwise the remote signer's
 * status is fetched, the capability binding is resolved against it, and `authority_of` accepts the
 * result only if it names a signer whose key is the actor's own.
 */
#include "services/signer/actor_write_authority.hpp"

#include <fmt/format.h>

#include "services/signer/signer_binding.hpp"
#include "services/sirl/sirl_status.hpp"
#include "fenwold/platform/text/ascii_case.hpp"

namespace fenwold::services::signer {
namespace {

using Kind = ActorWriteAuthorityError::Kind;

// Lets each refusal below be a single return, converting to the expected type of the caller.
std::unexpected<ActorWriteAuthorityError> refuse(Kind kind, std::string message) {
  return std::unexpected(ActorWriteAuthorityError(kind, std::move(message)));
}

// The checks run from general to specific, so the message names the first obstacle. Both identity
// optionals are tested before they are dereferenced.
std::expected<std::optional<ActorWriteSignerAuthority>, ActorWriteAuthorityError> authority_of(
    const SirlBindingResolution& binding, std::string_view actor,
    std::string_view actor_public_key) {
  const SignerBindingStatusView& view = binding.view;
  // Kept apart from the other states because its kind differs: unavailable gives Unavailable,
  // while unconfigured, unsupported, unauthorized, ambiguous and disabled fall to the next check
  // and give NotReady.
  if (view.state == SignerBindingState::unavailable) {
    return refuse(
        Kind::Unavailable,
        view.reason.value_or("sirl signer binding is unavailable for actor-authored writes"));
  }
  if (view.state != SignerBindingState::ready) {
    return refuse(
        Kind::NotReady,
        view.reason.value_or("sirl signer binding is not ready for actor-authored writes"));
  }
  if (!binding.signer_public_key_hex) {
    return refuse(Kind::NotReady,
                  "sirl signer binding reported ready without a resolved signer identity");
  }
  // A ready binding may still belong to another key, and the write would then be signed by someone
  // other than its actor. Hex digits may differ in case: `ab12` matches `AB12`.
  if (!platform::text::equals_ignoring_ascii_case(*binding.signer_public_key_hex,
                                                  actor_public_key)) {
    return refuse(Kind::NotReady,
                  fmt::format("configured sirl signer binding resolves signer pubkey `{}` instead "
                              "of {} pubkey `{}`",
                              *binding.signer_public_key_hex, actor, actor_public_key));
  }
  if (!binding.signer_identity_id) {
    return refuse(Kind::NotReady,
                  "sirl signer binding reported ready without a resolved account identity");
  }
  return ActorWriteSignerAuthority{
      .provider_runtime_id = "sirl",
      .account_identity_id = *binding.signer_identity_id,
      .provider_signer_session_id = view.resolved_signer_session_id,
  };
}

}  // namespace

std::expected<std::optional<ActorWriteSignerAuthority>, ActorWriteAuthorityError>
resolve_actor_write_authority(const fenwold::config::RuntimeConfig& config, std::string_view actor,
                              std::string_view actor_public_key) {
  // The empty optional is a success without an authority, not an error; callers must tell the two
  // apart. Returning here also keeps the status command from being run.
  if (config.signer == fenwold::config::SignerMode::Local) {
    return std::nullopt;
  }
  const services::sirl::SirlStatusView status =
      services::sirl::resolve_status(config.sirl_executable);
  return authority_of(resolve_sirl_binding(config.capability_bindings, status), actor,
                      actor_public_key);
}

}  // namespace fenwold::services::signer
