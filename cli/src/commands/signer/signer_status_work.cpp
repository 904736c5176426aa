/*
 * Works out the signer status for the configured mode: Sirl mode combines the sirl status with its
 * capability binding, and any other mode looks at the local accounts. The local path checks
 * account resolution, then the secret backend, then the signing status, and returns at the first
 * that settles the state. The sirl path gathers all its parts first and derives one state from
 * them. Failures handled here are reported inside the view, as a state and a reason.
 */
#include "commands/signer/signer_status_work.hpp"

#include <fmt/format.h>

#include <utility>
#include <variant>

#include "commands/account/accounts.hpp"
#include "commands/signer/signer_binding.hpp"
#include "commands/sirl/sirl_status.hpp"

namespace fenwold::runtime::signer {
namespace {

using accounts::AccountSigningStatus;

constexpr std::string_view local_source = "shared account store · local first";

domain::AccountResolutionView no_account_resolution() { return {.source = "none"}; }

// The local signer block of an account the store knows.
domain::LocalSignerStatusView local_signer_view(
    const accounts::FenwoldNostrAccountRecord& record,
    bool secret_backed,
    const accounts::AccountSecretBackendStatus& backend) {
  // One flag sets both the availability word and the boolean, so the two can't disagree. A backend
  // with no active name shows as "unknown".
  return {
      .account_id = record.account_id.as_str(),
      .public_identity = domain::IdentityPublicView::from_public_identity(record.public_identity),
      .availability = secret_backed ? "secret_backed" : "public_only",
      .secret_backed = secret_backed,
      .backend = backend.active_backend.value_or("unknown"),
      .used_fallback = backend.used_fallback,
  };
}

// Starts with the fields that every outcome shares; each exit then sets the state and adds what is
// known by that point. With an unavailable backend, for instance, the view keeps the account
// resolution and a resolved account's id but has no `local` block.
domain::SignerStatusView local_status(const RuntimeConfig& config, const Environment& environment) {
  domain::SignerStatusView view{
      .mode = "local",
      .source = std::string(local_source),
      .binding = disabled_binding_status(),
  };
  const auto resolution = accounts::resolve_account_resolution(config, environment);
  if (!resolution) {
    view.state = domain::SignerState::error;
    view.reason = resolution.error().message();
    view.account_resolution = no_account_resolution();
    return view;
  }
  view.account_resolution = accounts::account_resolution_view(*resolution);
  // Resolution can succeed without finding an account, and then the id stays unset.
  if (resolution->resolved_account) {
    view.signer_account_id = resolution->resolved_account->record.account_id.as_str();
  }
  // Checked before the signing status, so that a backend problem is reported with its own reason
  // instead of as a matter of the account.
  const accounts::AccountSecretBackendStatus backend =
      accounts::secret_backend_status(config, environment);
  switch (backend.state) {
    case domain::SecretBackendState::ready:
      break;
    case domain::SecretBackendState::unavailable:
      view.state = domain::SignerState::unavailable;
      view.reason = backend.reason;
      return view;
    case domain::SecretBackendState::error:
      view.state = domain::SignerState::error;
      view.reason = backend.reason;
      return view;
  }
  const auto signing = accounts::resolved_account_signing_status(config, environment);
  if (!signing) {
    view.state = domain::SignerState::error;
    view.reason = signing.error().message();
    return view;
  }
  // Clears the id that resolution may have set above, so this result names no account. If no
  // reason is found, the state stands without one.
  if (std::holds_alternative<AccountSigningStatus::Unresolved>(signing->value)) {
    view.state = domain::SignerState::unconfigured;
    view.signer_account_id.reset();
    if (const auto reason = accounts::unresolved_account_reason(config, environment)) {
      view.reason = *reason;
    }
    return view;
  }
  // The account exists but has no secret behind it, so it counts as unconfigured; the `local`
  // block is still filled, with availability "public_only", to show which account was found.
  if (const auto* public_only = std::get_if<AccountSigningStatus::PublicOnly>(&signing->value)) {
    const std::string& id = public_only->record.account_id.as_str();
    view.state = domain::SignerState::unconfigured;
    view.reason = fmt::format("local account {} is present but not secret-backed", id);
    view.signer_account_id = id;
    view.local = local_signer_view(public_only->record, false, backend);
    return view;
  }
  // The two tests above have returned for the other alternatives. One added later without its own
  // test would make this std::get throw std::bad_variant_access.
  const auto& secret_backed = std::get<AccountSigningStatus::SecretBacked>(signing->value);
  view.state = domain::SignerState::ready;
  view.signer_account_id = secret_backed.record.account_id.as_str();
  view.local = local_signer_view(secret_backed.record, true, backend);
  return view;
}

// The remote signer's own state wins unless it is ready; then the binding
// decides.
domain::SignerState sirl_signer_state(const domain::SirlStatusView& sirl,
                                      const domain::SignerBindingStatusView& binding) {
  using domain::SignerState;
  // A degraded signer with a ready binding gives degraded; a ready signer with an ambiguous
  // binding passes this switch and ends as unconfigured in the next.
  switch (sirl.state) {
    case domain::SirlState::ready:
      break;
    case domain::SirlState::degraded:
      return SignerState::degraded;
    case domain::SirlState::unavailable:
      return SignerState::unavailable;
    case domain::SirlState::unconfigured:
      return SignerState::unconfigured;
  }
  switch (binding.state) {
    case domain::SignerBindingState::ready:
      return SignerState::ready;
    case domain::SignerBindingState::unavailable:
      return SignerState::unavailable;
    case domain::SignerBindingState::disabled:
    case domain::SignerBindingState::unconfigured:
    case domain::SignerBindingState::unsupported:
    case domain::SignerBindingState::unauthorized:
    case domain::SignerBindingState::ambiguous:
      return SignerState::unconfigured;
  }
  std::unreachable();
}

domain::SignerStatusView sirl_status(const RuntimeConfig& config, const Environment& environment) {
  // A failed resolution doesn't change the state in this mode; the view then just shows
  // no_account_resolution().
  const auto resolution = accounts::resolve_account_resolution(config, environment);
  domain::SirlStatusView sirl = sirl::resolve_status(config.sirl_executable);
  // Needs the status resolved just above, so the order of these calls matters.
  SirlBindingResolution binding = resolve_sirl_binding(config.capability_bindings, sirl);
  // Picks the side that source and reason come from, matching the side that decides the state: the
  // binding when sirl is ready, otherwise sirl. If sirl is unavailable and gives no reason, the
  // binding's reason is shown instead.
  const bool signer_ready = sirl.state == domain::SirlState::ready;
  domain::SignerStatusView view{
      .mode = "sirl",
      .state = sirl_signer_state(sirl, binding.view),
      .source = signer_ready ? binding.view.source : sirl.source,
      .signer_account_id = binding.signer_identity_id,
      .account_resolution = resolution ? accounts::account_resolution_view(*resolution)
                                       : no_account_resolution(),
      .reason = signer_ready ? binding.view.reason
                             : (sirl.reason ? sirl.reason : binding.view.reason),
  };
  // These moves come last because the initialiser above still reads both objects.
  view.binding = std::move(binding.view);
  view.sirl = std::move(sirl);
  return view;
}

}  // namespace

domain::SignerStatusView resolve_signer_status(const RuntimeConfig& config,
                                               const Environment& environment) {
  return config.signer == SignerMode::Sirl ? sirl_status(config, environment)
                                           : local_status(config, environment);
}

}  // namespace fenwold::runtime::signer
