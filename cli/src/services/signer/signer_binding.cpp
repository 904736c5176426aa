/*
 * Chooses the one remote signer session that a configured capability binding stands for, and
 * reports the choice or the obstacle as a binding view. `resolve_sirl_binding` first rules out a
 * missing or unsupported binding and a remote signer that isn't ready; `resolve_ready` then
 * narrows the sessions by the binding's references. Outcomes with a binding pass through
 * `binding_status`, which copies the configuration into the view and fills the signer identity
 * from the session, if one was picked. Cases without a binding use `unbound_view` instead.
 */
#include "services/signer/signer_binding.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace fenwold::services::signer {
namespace {

using Binding = SignerBindingState;
using Session = services::sirl::SirlRemoteSessionView;

// Compared exactly with the configured capability id, so this text is part of the configuration
// format.
constexpr std::string_view remote_signer_capability = "signer.remote_nip46";
// This and the model below fill views that have no binding to copy from; otherwise both values
// come from the configuration.
constexpr std::string_view sirl_provider = "sirl";
constexpr std::string_view remote_signer_model = "session_authorized_remote_signer";

std::string_view source_text(fenwold::config::CapabilityBindingSource source) {
  return source == fenwold::config::CapabilityBindingSource::UserConfig
             ? "user config [[capability_binding]]"
             : "workspace config [[capability_binding]]";
}

// Leaves the target, the references and the session fields at their defaults, since there is no
// configured binding to describe.
SignerBindingStatusView unbound_view(Binding state, std::string_view source,
                                     std::string_view reason) {
  return {
      .capability_id = std::string(remote_signer_capability),
      .provider_runtime_id = std::string(sirl_provider),
      .binding_model = std::string(remote_signer_model),
      .state = state,
      .source = std::string(source),
      .reason = std::string(reason),
  };
}

// `matched_count` is empty when the sessions were not looked at, and 0 when they were looked at
// and none fitted. The null session leaves the signer identity empty.
SirlBindingResolution unresolved(const fenwold::config::CapabilityBindingConfig& binding,
                                 Binding state, std::optional<std::uint64_t> matched_count,
                                 std::string_view reason) {
  return binding_status(binding, state, std::nullopt, matched_count, nullptr, reason);
}

// The count is 1 because callers get here with a single session chosen. The empty reason becomes
// an absent one in `binding_status`.
SirlBindingResolution resolved(const fenwold::config::CapabilityBindingConfig& binding,
                               const Session& session) {
  return binding_status(binding, Binding::ready, session.connection_id, 1, &session, "");
}

// The remote signer is ready; the binding's references pick the session.
SirlBindingResolution resolve_ready(const fenwold::config::CapabilityBindingConfig& binding,
                                    const services::sirl::SirlStatusView& status) {
  // Pointers into `status.remote_sessions`, valid as long as `status` is; the sessions are copied
  // from only when a result is built.
  std::vector<const Session*> signing;
  for (const Session& session : status.remote_sessions) {
    if (session_supports_signing(session.permissions)) {
      signing.push_back(&session);
    }
  }
  // The session reference is the most specific, so it is tried first and settles the matter: when
  // it fails, there is no fallback to the account or to another session.
  if (const auto& reference = binding.signer_session_ref) {
    // Searches all sessions and not just `signing`, so that a session that exists without the
    // permission is reported as unauthorized with count 1, rather than as unavailable with count
    // 0.
    const auto found =
        std::find_if(status.remote_sessions.begin(), status.remote_sessions.end(),
                     [&](const Session& s) { return s.connection_id == *reference; });
    if (found == status.remote_sessions.end()) {
      return unresolved(binding, Binding::unavailable, 0,
                        fmt::format("configured signer session `{}` is not currently available",
                                    *reference));
    }
    if (!session_supports_signing(found->permissions)) {
      return unresolved(
          binding, Binding::unauthorized, 1,
          fmt::format("configured signer session `{}` is not approved for `sign_event`",
                      *reference));
    }
    // With both references set they must agree. A session of signer `a` under a binding for
    // account `b` is refused, so the account reference acts as a check on the session reference.
    if (binding.managed_account_ref && *binding.managed_account_ref != found->signer_identity.id) {
      return unresolved(
          binding, Binding::unauthorized, 1,
          fmt::format("configured signer session `{}` resolves signer `{}` instead of managed "
                      "account `{}`",
                      *reference, found->signer_identity.id, *binding.managed_account_ref));
    }
    return resolved(binding, *found);
  }
  // Filters the signing sessions only, so an account whose sessions all lack the permission ends
  // as unavailable with count 0.
  if (const auto& account = binding.managed_account_ref) {
    std::vector<const Session*> matching;
    std::copy_if(signing.begin(), signing.end(), std::back_inserter(matching),
                 [&](const Session* s) { return s->signer_identity.id == *account; });
    return resolve_matching_sessions(binding, *account, matching);
  }
  if (signing.empty()) {
    return unresolved(binding, Binding::unavailable, 0,
                      "no authorized remote signer session currently exposes `sign_event`");
  }
  // Without references a session is taken only if there is no choice to make. One signing session
  // among three is resolved; two signing sessions give ambiguous with count 2.
  if (signing.size() == 1) {
    return resolved(binding, *signing.front());
  }
  return unresolved(binding, Binding::ambiguous, signing.size(),
                    "multiple authorized remote signer sessions expose `sign_event`; set "
                    "managed_account_ref or signer_session_ref");
}

}  // namespace

// The colon is part of the prefix, so `sign_event:1` passes and `sign_events` does not. One such
// permission is enough, whatever follows the colon; an empty list gives false.
bool session_supports_signing(std::span<const std::string> permissions) {
  return std::any_of(permissions.begin(), permissions.end(), [](const std::string& permission) {
    return permission == "sign_event" || permission.starts_with("sign_event:");
  });
}

SirlBindingResolution resolve_sirl_binding(
    std::span<const fenwold::config::CapabilityBindingConfig> bindings,
    const services::sirl::SirlStatusView& status) {
  // The first match decides; later bindings for the same capability are not tried, even if this
  // one can't be resolved.
  const auto binding = std::find_if(bindings.begin(), bindings.end(), [](const auto& candidate) {
    return candidate.capability_id == remote_signer_capability;
  });
  // Must come before any use of `binding`, which may not be dereferenced at the end. The signer
  // identity stays empty.
  if (binding == bindings.end()) {
    return {.view = unbound_view(Binding::unconfigured, "no explicit capability binding",
                                 "configure [[capability_binding]] for `signer.remote_nip46` "
                                 "before using `--signer sirl`")};
  }
  // This and the target check look at the configuration alone and come before the signer's status,
  // so a binding that can't work is named as such even while the signer is down.
  if (binding->target_kind == fenwold::config::CapabilityTargetKind::ExplicitEndpoint) {
    return unresolved(*binding, Binding::unsupported, std::nullopt,
                      fmt::format("signer.remote_nip46 only supports target_kind "
                                  "`managed_instance`; got `{}`",
                                  fenwold::config::to_text(binding->target_kind)));
  }
  if (binding->target != "default") {
    return unresolved(
        *binding, Binding::unsupported, std::nullopt,
        fmt::format("managed sirl target `{}` is not supported yet; use target `default`",
                    binding->target));
  }
  // Split from the check below so that a signer that was never set up gives unconfigured, while
  // one that is degraded or unavailable gives unavailable. In both cases the signer's own reason
  // is preferred to the general text.
  if (status.state == services::sirl::SirlState::unconfigured) {
    return unresolved(
        *binding, Binding::unconfigured, std::nullopt,
        status.reason.value_or("sirl is not configured for composed signer bindings"));
  }
  if (status.state != services::sirl::SirlState::ready) {
    return unresolved(*binding, Binding::unavailable, std::nullopt,
                      status.reason.value_or("sirl is not ready for remote signer bindings"));
  }
  return resolve_ready(*binding, status);
}

// More than one match is never settled by order: two sessions of the same account give ambiguous
// with count 2, and the reason asks for a session reference.
SirlBindingResolution resolve_matching_sessions(
    const fenwold::config::CapabilityBindingConfig& binding, std::string_view managed_account_ref,
    const std::vector<const services::sirl::SirlRemoteSessionView*>& matching) {
  if (matching.empty()) {
    return unresolved(binding, Binding::unavailable, 0,
                      fmt::format("no authorized remote signer session currently matches "
                                  "managed account `{}`",
                                  managed_account_ref));
  }
  if (matching.size() == 1) {
    return resolved(binding, *matching.front());
  }
  return unresolved(binding, Binding::ambiguous, matching.size(),
                    fmt::format("multiple authorized remote signer sessions currently match "
                                "managed account `{}`; set signer_session_ref",
                                managed_account_ref));
}

// The state and the session are taken as given and not checked against each other, so a caller
// that passes `ready` must also pass the session and its id, as `resolved` does.
SirlBindingResolution binding_status(const fenwold::config::CapabilityBindingConfig& binding,
                                     SignerBindingState state,
                                     std::optional<std::string> resolved_session_id,
                                     std::optional<std::uint64_t> matched_count,
                                     const services::sirl::SirlRemoteSessionView* resolved_session,
                                     std::string_view reason) {
  SirlBindingResolution resolution{
      .view =
          {
              .capability_id = binding.capability_id,
              .provider_runtime_id = binding.provider_runtime_id,
              .binding_model = binding.binding_model,
              .state = state,
              .source = std::string(source_text(binding.source)),
              .target_kind = fenwold::config::to_text(binding.target_kind),
              .target = binding.target,
              .managed_account_ref = binding.managed_account_ref,
              .signer_session_ref = binding.signer_session_ref,
              .resolved_signer_session_id = std::move(resolved_session_id),
              .matched_session_count = matched_count,
          },
  };
  if (!reason.empty()) {
    resolution.view.reason = std::string(reason);
  }
  // The identity is copied out as strings, so the result doesn't depend on the lifetime of the
  // status that holds the session.
  if (resolved_session != nullptr) {
    resolution.signer_identity_id = resolved_session->signer_identity.id;
    resolution.signer_public_key_hex = resolved_session->signer_identity.public_key_hex;
  }
  return resolution;
}

// Takes no configuration, so the view is the same whatever bindings are configured.
SignerBindingStatusView disabled_binding_status() {
  return unbound_view(Binding::disabled, "independent local signer mode",
                      "remote sirl signer binding is disabled while cli signer mode is `local`");
}

}  // namespace fenwold::services::signer
