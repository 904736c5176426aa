#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/signer/signer_views.hpp"
#include "services/sirl/sirl_views.hpp"
#include "config/capability_binding.hpp"

namespace fenwold::services::signer {

// The binding's view and, when exactly one session was resolved, that
// session's signer identity.
struct SirlBindingResolution {
  SignerBindingStatusView view{};
  std::optional<std::string> signer_identity_id{};
  std::optional<std::string> signer_public_key_hex{};
};

// True when a permission is exactly "sign_event" or starts "sign_event:".
bool session_supports_signing(std::span<const std::string> permissions);

// Picks the remote session for the first "signer.remote_nip46" binding, in
// configuration order, against the remote signer's status. Never fails:
// every outcome is a binding state with its reason.
SirlBindingResolution resolve_sirl_binding(
    std::span<const fenwold::config::CapabilityBindingConfig> bindings,
    const services::sirl::SirlStatusView& status);

// The outcome of a binding that names only a managed account, given the
// signing sessions whose signer identity id is `managed_account_ref`.
SirlBindingResolution resolve_matching_sessions(
    const fenwold::config::CapabilityBindingConfig& binding, std::string_view managed_account_ref,
    const std::vector<const services::sirl::SirlRemoteSessionView*>& matching);

// The view of `binding` in `state`; an empty reason is no reason. With a
// resolved session the signer identity comes from it.
SirlBindingResolution binding_status(const fenwold::config::CapabilityBindingConfig& binding,
                                     SignerBindingState state,
                                     std::optional<std::string> resolved_session_id,
                                     std::optional<std::uint64_t> matched_count,
                                     const services::sirl::SirlRemoteSessionView* resolved_session,
                                     std::string_view reason);

// The binding in local signer mode, where it is not consulted.
SignerBindingStatusView disabled_binding_status();

}  // namespace fenwold::services::signer
